// How the module talks, wherever it runs: one command line in per message,
// one message out per line of output, the native text without its newline.
// - A browser worker (new Worker("korvale.js")): postMessage and onmessage.
// - A Node worker thread (new Worker(path) of node:worker_threads): the
//   same through parentPort; workerData.arguments, if any, are the
//   program's arguments ("bench").
// - Node's main thread (node korvale.js [bench]): standard input and
//   output, as the native program reads and writes them.
// A message may hold several lines; an empty message is an empty line,
// which ends the engine as it does natively.

var korvaleInput = (function () {
  var bytes = [];
  var head = 0;
  var ended = false;
  var waiting = null;
  var encoder = new TextEncoder();
  function push(array) {
    for (var i = 0; i < array.length; i++) bytes.push(array[i]);
    if (waiting) {
      var resume = waiting;
      waiting = null;
      resume();
    }
  }
  // A zero-delay turn of the event loop: a browser clamps nested timeouts
  // to 4 ms, a message to oneself is not clamped.
  var turn;
  if (typeof setImmediate === 'function') {
    turn = setImmediate;
  } else {
    var channel = new MessageChannel();
    var turns = [];
    channel.port1.onmessage = function () {
      turns.shift()();
    };
    turn = function (f) {
      turns.push(f);
      channel.port2.postMessage(0);
    };
  }
  return {
    // Queues the lines of a message, each with its newline.
    message: function (text) {
      text = String(text);
      if (text.endsWith('\n')) text = text.slice(0, -1);
      push(encoder.encode(text + '\n'));
    },
    // Queues raw input (Node's standard input): only whole lines, so that a
    // search that finds input pending never waits for the rest of a line.
    partial: [],
    stream: function (chunk) {
      var last = chunk.lastIndexOf(10);
      if (last < 0) {
        this.partial.push(chunk);
        return;
      }
      this.partial.push(chunk.subarray(0, last + 1));
      push(Buffer.concat(this.partial));
      this.partial = [chunk.subarray(last + 1)];
    },
    end: function () {
      if (this.partial.length) push(Buffer.concat(this.partial));
      this.partial = [];
      ended = true;
      push([]);
    },
    // The next byte, left waiting; -1 when none is waiting, -2 after the end.
    peek: function () {
      return head < bytes.length ? bytes[head] : ended ? -2 : -1;
    },
    // Copies up to size bytes waiting into heap at buffer; the count, -1
    // after the end.
    take: function (heap, buffer, size) {
      var n = Math.min(size, bytes.length - head);
      if (n === 0) return ended ? -1 : 0;
      for (var i = 0; i < n; i++) heap[buffer + i] = bytes[head + i];
      head += n;
      if (head === bytes.length) {
        bytes = [];
        head = 0;
      }
      return n;
    },
    whenInput: function (resume) {
      waiting = resume;
    },
    afterTurn: function (resume) {
      turn(resume);
    },
  };
})();

(function () {
  // a worker of the threaded build's threads loads this file too: it
  // talks to the module, not to the page
  if (Module['ENVIRONMENT_IS_PTHREAD']) return;
  var node = typeof process === 'object' && process.versions && process.versions.node;
  if (node) {
    // the loader's own fetch of the .wasm fails under Node's fetch: read it
    Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
    var threads = require('worker_threads');
    if (!threads.isMainThread && threads.parentPort) {
      var port = threads.parentPort;
      var data = threads.workerData;
      Module['arguments'] = (data && data.arguments) || [];
      port.on('message', function (text) {
        korvaleInput.message(text);
      });
      Module['print'] = function (line) {
        port.postMessage(line);
      };
    } else {
      process.stdin.on('data', function (chunk) {
        korvaleInput.stream(chunk);
      });
      process.stdin.on('end', function () {
        korvaleInput.end();
      });
      Module['print'] = function (line) {
        process.stdout.write(line + '\n');
      };
      // nobody reads the replies (the interface went away): end with status
      // 1, as the native program does
      process.stdout.on('error', function () {
        process.exit(1);
      });
    }
  } else if (typeof importScripts === 'function') {
    Module['arguments'] = [];
    self.onmessage = function (event) {
      korvaleInput.message(event.data);
    };
    Module['print'] = function (line) {
      postMessage(line);
    };
    Module['onExit'] = function () {
      self.close();
    };
  }
})();
