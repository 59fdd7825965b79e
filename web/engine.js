// The engine in a worker: one command line per message to it, one line of
// its output per message back. Searches run one at a time: a new one first
// stops the one under way and waits for its bestmove.

// Reads an engine line "info [multipv k] score cp S depth D nodes N time T pv ...".
export function parseInfo(line) {
  const m = line.match(/^info (?:multipv (\d+) )?score cp (-?\d+) depth (\d+) nodes (\d+) time (\d+) pv ?(.*)$/);
  if (!m) return null;
  return {
    multipv: m[1] ? Number(m[1]) : 1,
    score: Number(m[2]),
    depth: Number(m[3]),
    nodes: Number(m[4]),
    time: Number(m[5]),
    pv: m[6] ? m[6].split(' ') : [],
  };
}

export function startEngine(url = 'korvale.js') {
  const worker = new Worker(url);
  const listeners = new Set();
  let current = null; // the search under way: { onInfo, resolve }
  let queue = Promise.resolve();

  worker.onmessage = (event) => {
    const line = String(event.data);
    for (const f of listeners) f(line);
    if (!current) return;
    if (line.startsWith('bestmove')) {
      const done = current;
      current = null;
      done.resolve(line.split(' ')[1]);
    } else {
      const info = parseInfo(line);
      if (info && current.onInfo) current.onInfo(info);
    }
  };
  worker.onerror = (event) => console.error('engine:', event.message);

  const send = (text) => worker.postMessage(text);
  let latest = 0;

  return {
    send,
    onLine: (f) => listeners.add(f),
    // Stops the search under way, if any; resolves once it has answered.
    stop() {
      latest++;
      if (current) send('stop');
      return queue;
    },
    // Sends the setup lines (options, the position), then a go command with
    // the words given; resolves with the best move, or null when a later
    // search or a stop came before this one started. Options are set
    // between searches: during one the engine leaves them alone.
    search(setup, go, onInfo) {
      const id = ++latest;
      if (current) send('stop');
      const result = queue.then(
        () =>
          new Promise((resolve) => {
            if (id !== latest) return resolve(null);
            current = { onInfo, resolve };
            for (const line of setup) send(line);
            send('go ' + go);
          }),
      );
      queue = result.then(() => {});
      return result;
    },
    searching: () => current !== null,
  };
}
