// The wasm engine in a Node worker thread, driven as a page drives it: one
// command line per message, one message per line of output.
const { Worker } = require('node:worker_threads');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '../..');
const WASM_DIR = path.resolve(ROOT, process.env.KORVALE_WASM_DIR || 'build/wasm');

function start(program = 'korvale', args = []) {
  const worker = new Worker(path.join(WASM_DIR, program + '.js'), { workerData: { arguments: args } });
  const lines = [];
  let waiter = null;
  const exited = new Promise((resolve) => worker.on('exit', resolve));
  worker.on('message', (line) => {
    lines.push({ line, at: performance.now() });
    if (waiter && waiter.test(line)) {
      const w = waiter;
      waiter = null;
      w.resolve(line);
    }
  });
  return {
    lines,
    exited,
    send(text) {
      worker.postMessage(text);
    },
    // The first line from now on that the test accepts, or a failure after ms.
    next(test, ms = 20000) {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no line ${test} within ${ms} ms`)), ms);
        waiter = {
          test: typeof test === 'function' ? test : (l) => l.startsWith(test),
          resolve: (l) => {
            clearTimeout(timer);
            resolve(l);
          },
        };
      });
    },
    kill() {
      return worker.terminate();
    },
  };
}

module.exports = { start, ROOT, WASM_DIR };
