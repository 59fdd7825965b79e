// The WebAssembly build under Node: the bench signature and perft of both
// table layouts, the native program's exact text for a fixed session, the
// commands served during a search, and the npm package.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { start, ROOT, WASM_DIR } = require('./engine.js');

const NATIVE_DIR = path.resolve(ROOT, process.env.KORVALE_NATIVE_DIR || 'build/release');
const REFERENCE = fs.readFileSync(path.join(ROOT, 'tests/data/bench_reference.txt'), 'utf8');

// What a run printed, times left out: they are the only text that may differ.
function timeless(text) {
  return text.replace(/ time \d+ /g, ' ').replace(/\ttime = .*$/gm, '').replace(/^time\(ms\) = \d+$/gm, '');
}

function run(command, args, input) {
  return execFileSync(command, args, { input, encoding: 'utf8', maxBuffer: 64 << 20 });
}

for (const program of ['korvale', 'korvale64', 'korvale-mt']) {
  test(`${program}.js bench: the reference listing and signature`, () => {
    const out = run('node', [path.join(WASM_DIR, program + '.js'), 'bench'], '');
    const listing = timeless(out.slice(0, out.indexOf('\n', out.indexOf('nodes = ')) + 1));
    assert.strictEqual(listing, REFERENCE);
    assert.match(out, /^nodes = 5340472\t/m);
  });
}

test('perft counts of the wasm build', () => {
  const out = run('node', [path.join(WASM_DIR, 'korvale.js')],
    'perft 5\nposition fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -\nperft 4\n' +
    'position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -\nperft 5\n');
  assert.deepStrictEqual(out.match(/^perft\(\d\) = \d+$/gm),
    ['perft(5) = 4865609', 'perft(4) = 4085603', 'perft(5) = 674624']);
});

// Searches by depth and nodes, several lines, the diagnostics, errors: the
// wasm program's text is the native one's, node counts and all. Each line
// waits for the one before it to be done, as an interface would: for a
// search its bestmove, for anything else the readyok of an isready.
const SESSION = `uci
position startpos moves e2e4 e7e5 g1f3
go depth 10
position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1
go nodes 30000
setoption name MultiPV value 3
go depth 7
setoption name MultiPV value 1
setoption name Ponder value true
position startpos moves d2d4 z9z9
go depth 8 bogus
go depth
eval
perft 3
setoption name Hash value 0
setoption name Verbose value false
position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -
go depth 14
frobnicate`.split('\n');

async function converse(command, args) {
  const child = spawn(command, args);
  let out = '';
  let waiting = null;
  child.stdout.on('data', (d) => {
    out += d;
    if (waiting && waiting.test.test(out.slice(waiting.from))) waiting.resolve();
  });
  const reply = (test) => new Promise((resolve) => (waiting = { test, from: out.length, resolve }));
  for (const line of SESSION) {
    const search = /^go (depth|nodes) \d+/.test(line);
    const done = reply(search ? /^bestmove /m : /^readyok$/m);
    child.stdin.write(search ? line + '\n' : line + '\nisready\n');
    await done;
  }
  child.stdin.end('quit\n');
  assert.strictEqual(await new Promise((r) => child.on('exit', r)), 0);
  return out;
}

test('a session prints the native text', { skip: !fs.existsSync(path.join(NATIVE_DIR, 'korvale')) && 'no native build' }, async () => {
  for (const program of ['korvale', 'korvale64']) {
    const native = await converse(path.join(NATIVE_DIR, program), []);
    const wasm = await converse('node', [path.join(WASM_DIR, program + '.js')]);
    assert.strictEqual((native.match(/^bestmove /gm) || []).length, 5);
    assert.strictEqual(timeless(wasm), timeless(native), program);
  }
});

// the threaded module with four threads as well: its helpers start and stop with each search
for (const [program, threads] of [['korvale', 1], ['korvale-mt', 4]]) {
  test(`${program}.js, Threads ${threads}: stop, isready and quit during a search, through messages`, async () => {
    const engine = start(program);
    engine.send('uci');
    await engine.next('uciok');
    engine.send('setoption name Threads value ' + threads);
    engine.send('position startpos');
    engine.send('go infinite');
    await engine.next((l) => / depth 9 /.test(l));
    const asked = performance.now();
    engine.send('isready');
    await engine.next('readyok');
    assert.ok(performance.now() - asked < 100, 'readyok within 100 ms');
    // still searching: isready does not stop it
    await engine.next((l) => l.startsWith('info score'));
    const stopped = performance.now();
    engine.send('stop');
    assert.match(await engine.next('bestmove'), /^bestmove [a-h][1-8][a-h][1-8]$/);
    assert.ok(performance.now() - stopped < 100, 'bestmove within 100 ms of stop');
    // two lines in one message are both served in the same search
    engine.send('go infinite');
    await engine.next((l) => / depth 8 /.test(l));
    engine.send('isready\nstop');
    await engine.next('readyok');
    await engine.next('bestmove');
    engine.send('go infinite');
    await engine.next((l) => / depth 8 /.test(l));
    engine.send('quit');
    await engine.next('bestmove');
    assert.strictEqual(await engine.exited, 0);
    assert.deepStrictEqual(engine.lines.filter((l) => l.line.startsWith('think()')), [], 'every thread started');
  });
}

test('an empty message ends the engine as an empty line does', async () => {
  const engine = start('korvale64');
  engine.send('isready');
  await engine.next('readyok');
  engine.send('');
  assert.strictEqual(await engine.exited, 0);
});

// The turns the search gives the event loop, and the lines served in them,
// change nothing in what it searches.
test('a search served isready lines searches as one that was left alone', async () => {
  const depthSearch = async (interrupt) => {
    const engine = start();
    engine.send('position startpos moves e2e4 c7c5');
    engine.send('go depth 14');
    let timer;
    if (interrupt) timer = setInterval(() => engine.send('isready'), 3);
    await engine.next('bestmove', 60000);
    clearInterval(timer);
    engine.send('quit');
    await engine.exited;
    const text = engine.lines.map((l) => l.line).join('\n');
    return { scores: timeless(text).split('\n').filter((l) => !l.startsWith('readyok')), ready: (text.match(/^readyok$/gm) || []).length };
  };
  const alone = await depthSearch(false);
  const served = await depthSearch(true);
  assert.ok(served.ready > 10, `isready served during the search (${served.ready})`);
  assert.deepStrictEqual(served.scores, alone.scores);
});

test('standard input ending during a search: bestmove, then exit status 0', async () => {
  const child = spawn('node', [path.join(WASM_DIR, 'korvale.js')]);
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  child.stdin.write('go infinite\n');
  await new Promise((r) => setTimeout(r, 300));
  child.stdin.end();
  const status = await new Promise((r) => child.on('exit', r));
  assert.strictEqual(status, 0);
  assert.match(out, /\nbestmove \S+\n$/);
});

test('npm pack gives a package whose README example runs', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvale-package-'));
  try {
    const npm = (args, cwd) => {
      const r = spawnSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'], { cwd, encoding: 'utf8' });
      assert.strictEqual(r.status, 0, r.stderr);
      return r.stdout;
    };
    const tarball = npm(['pack', '--pack-destination', dir, path.join(WASM_DIR, 'package')], dir).trim().split('\n').pop();
    fs.writeFileSync(path.join(dir, 'package.json'), '{"private": true}');
    npm(['install', path.join(dir, tarball)], dir);
    const readme = fs.readFileSync(path.join(dir, 'node_modules/korvale/README.md'), 'utf8');
    fs.writeFileSync(path.join(dir, 'example.js'), readme.match(/```js\n([\s\S]*?)```/)[1]);
    const out = execFileSync('node', ['example.js'], { cwd: dir, encoding: 'utf8', timeout: 30000 });
    assert.match(out, /^uciok$/m);
    assert.match(out, /^bestmove [a-h][1-8][a-h][1-8]/m);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
