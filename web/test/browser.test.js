// The page in headless Chromium: the engine in a browser worker answers the
// protocol, a game of twenty moves is played on the board by clicks, and
// the analysis view shows the engine's lines; a screenshot of it goes to
// build/web-test/analysis.png. The site is build/web (make web), served
// here from loopback; CHROMIUM names the browser if it is not on PATH.
import { test, before, after } from 'node:test';
import assert from 'node:assert';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';
import { Chess } from 'chessops/chess';
import { parseUci } from 'chessops/util';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = path.resolve(ROOT, process.env.KORVALE_WEB_DIR || 'build/web');
const SHOTS = path.resolve(ROOT, 'build/web-test');
const { start: startNodeEngine } = createRequire(import.meta.url)('../../wasm/test/engine.js');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH: install it (Debian: chromium) or name it in CHROMIUM');
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
let server, browser, base, userData;
const problems = []; // console errors and page errors, of every page

before(async () => {
  // the site as any static server gives it, and under /isolated/ with the
  // headers that give the page shared memory
  server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const headers = {};
    if (name.startsWith('/isolated/')) {
      name = name.slice('/isolated'.length);
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    const file = path.join(SITE, name.replace(/\/$/, '/index.html'));
    if (!file.startsWith(SITE) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}/`;
  userData = fs.mkdtempSync(path.join(os.tmpdir(), 'korvale-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userData}`];
  // Chromium refuses to start as root with its sandbox on
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, defaultViewport: { width: 1100, height: 700 } });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (userData) fs.rmSync(userData, { recursive: true, force: true });
});

async function openPage(where = '') {
  const page = await browser.newPage();
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(base + where, { waitUntil: 'load' });
  await page.waitForSelector('body[data-engine="ready"]', { timeout: 20000 });
  return page;
}

test('the page loads and its engine answers uci and isready, on threads where it may', async () => {
  for (const [where, isolated] of [['', false], ['isolated/', true]]) {
    const page = await openPage(where);
    assert.strictEqual(await page.$eval('#engine-name', (e) => e.textContent), 'Korvale 2.6 QX');
    const { crossOriginIsolated, processors, threads } = await page.evaluate(() => ({
      crossOriginIsolated: self.crossOriginIsolated,
      processors: navigator.hardwareConcurrency,
      threads: document.getElementById('engine-threads').textContent,
    }));
    assert.strictEqual(crossOriginIsolated, isolated, where);
    assert.strictEqual(threads, isolated && processors > 1 ? `, ${Math.min(processors, 16)} threads` : ', one thread');
    await page.close();
  }
});

// uci, isready, a timed search's legal bestmove, isready and stop answered
// within 100 ms during a go infinite, and quit during one, in a browser
// worker of each module
for (const [module, where, threads] of [['korvale.js', '', 1], ['korvale-mt.js', 'isolated/', 2]]) {
  test(`a browser worker of ${module}: uci, isready, go movetime; isready, stop and quit during a search`, async () => {
    const page = await openPage(where);
    const result = await page.evaluate(async (module, threads) => {
      const worker = new Worker(module);
      const lines = [];
      let waiting = null;
      worker.onmessage = (e) => {
        lines.push(e.data);
        if (waiting && waiting.test(e.data)) waiting.resolve(e.data);
      };
      const next = (test) => new Promise((resolve) => (waiting = { test, resolve }));
      const say = (text, test) => {
        const p = next(test);
        worker.postMessage(text);
        return p;
      };
      await say('uci', (l) => l === 'uciok');
      worker.postMessage('setoption name Threads value ' + threads);
      const ready = await say('isready', (l) => l === 'readyok');
      worker.postMessage('position startpos moves e2e4 e7e5');
      const timed = await say('go movetime 300', (l) => l.startsWith('bestmove'));
      worker.postMessage('position startpos');
      const deep = next((l) => / depth 10 /.test(l));
      worker.postMessage('go infinite');
      await deep;
      // isready is answered while the search goes on
      const readyAsked = performance.now();
      await say('isready', (l) => l === 'readyok');
      const readyMs = performance.now() - readyAsked;
      const searching = await next((l) => l.startsWith('info') || l.startsWith('bestmove'));
      const asked = performance.now();
      await say('stop', (l) => l.startsWith('bestmove'));
      const stopMs = performance.now() - asked;
      // quit during a search: its answer, then the worker has ended
      const again = next((l) => / depth 8 /.test(l));
      worker.postMessage('go infinite');
      await again;
      const quitAnswer = await say('quit', (l) => l.startsWith('bestmove'));
      const afterQuit = await Promise.race([say('isready', () => true), new Promise((r) => setTimeout(() => r(null), 300))]);
      return { lines, ready, timed, readyMs, searching, stopMs, quitAnswer, afterQuit };
    }, module, threads);
    assert.ok(result.lines.includes('id name Korvale 2.6 QX'));
    assert.strictEqual(result.ready, 'readyok');
    assert.deepStrictEqual(result.lines.filter((l) => l.startsWith('think()')), [], 'every thread started');
    const pos = Chess.default();
    for (const m of ['e2e4', 'e7e5']) pos.play(parseUci(m));
    const best = result.timed.split(' ')[1];
    assert.ok(pos.isLegal(parseUci(best)), `legal bestmove ${best}`);
    assert.ok(result.readyMs < 100, `readyok ${result.readyMs.toFixed(1)} ms after isready`);
    assert.match(result.searching, /^info/, 'still searching after isready');
    assert.ok(result.stopMs < 100, `bestmove ${result.stopMs.toFixed(1)} ms after stop`);
    assert.match(result.quitAnswer, /^bestmove [a-h][1-8][a-h][1-8]/);
    assert.strictEqual(result.afterQuit, null, 'nothing answered after quit');
    await page.close();
  });
}

test('a game of twenty moves on the page, then the analysis view', { timeout: 240000 }, async () => {
  const page = await openPage();
  // the user's moves come from a second engine, under Node, at a fixed depth
  const player = startNodeEngine();
  const moves = () => page.$eval('#moves', (e) => (e.dataset.uci ? e.dataset.uci.split(' ') : []));
  await page.select('#side', 'white');
  await page.select('#clock', '1+0');
  await page.click('#new-game');
  // the rules library refuses what is not a move: nothing is played
  for (const square of ['e2', 'e5', 'g1', 'g2', 'e5']) await page.click(`rect[data-square="${square}"]`);
  assert.deepStrictEqual(await moves(), []);
  const referee = Chess.default();
  for (let n = 0; n < 20; n++) {
    player.send(`position startpos moves ${(await moves()).join(' ')}`);
    player.send('go depth 8');
    const choice = (await player.next('bestmove')).split(' ')[1];
    const move = parseUci(choice);
    assert.ok(referee.isLegal(move), `the player's ${choice}`);
    referee.play(move);
    await page.click(`rect[data-square="${choice.slice(0, 2)}"]`);
    await page.click(`rect[data-square="${choice.slice(2, 4)}"]`);
    if (choice.length === 5) throw new Error('the player promoted: the page would ask for the piece first');
    await page.waitForFunction((k) => (document.getElementById('moves').dataset.uci || '').split(' ').length >= k || document.getElementById('result').textContent, { timeout: 30000 }, 2 * n + 2);
    const played = await moves();
    if (played.length < 2 * n + 2) break;
    const reply = parseUci(played[2 * n + 1]);
    assert.ok(referee.isLegal(reply), `the engine's ${played[2 * n + 1]}`);
    referee.play(reply);
  }
  player.send('quit');
  assert.strictEqual((await moves()).length, 40, `twenty moves each (result: ${await page.$eval('#result', (e) => e.textContent)})`);
  assert.match(await page.$eval('#moves', (e) => e.textContent), /^1\. \S+ \S+ 2\. /);
  // the engine's clock ran down from the minute chosen, and neither ran to
  // its end; the user's moves came quickly, so theirs may still show 1:00,
  // as the display rounds up
  const shown = async (color) => page.$eval(`#clock-${color}`, (e) => e.textContent);
  assert.match(await shown('black'), /^0:(0[1-9]|[1-5]\d)$/);
  assert.match(await shown('white'), /^(1:00|0:(0[1-9]|[1-5]\d))$/);

  await page.click('#tab-analyse');
  await page.click('#analyse');
  // three lines, as deep as 8 plies, unless the position has fewer moves or
  // a mate ends the search sooner
  const count = Math.min(3, [...referee.allDests().values()].reduce((n, d) => n + d.size(), 0));
  const readRows = () => page.$$eval('#lines tr', (rs) => rs.map((r) => [...r.cells].map((c) => c.textContent)));
  await page
    .waitForFunction((count) => {
      const rows = [...document.querySelectorAll('#lines tr')].map((r) => [...r.cells].map((c) => c.textContent));
      return rows.length === count && (rows.every((r) => Number(r[0]) >= 8) || rows[0][1].startsWith('#'));
    }, { timeout: 30000 }, count)
    .catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await readRows())}`));
  const rows = await readRows();
  for (const [depth, score, line] of rows) {
    assert.match(score, /^([+-]?\d+\.\d\d|#-?\d+)$/);
    assert.match(line, /^21\. \S+/, `a line in SAN from move 21: ${line}`);
  }
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, 'analysis.png') });
  await page.click('#analyse');
  await page.waitForFunction(() => document.getElementById('analyse').textContent === 'Analyse', { timeout: 2000 });
  await page.close();
});

test('no errors in the console', () => {
  assert.deepStrictEqual(problems, []);
});
