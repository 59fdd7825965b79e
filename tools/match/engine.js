// One engine process over UCI: lines in and out, each line read stamped
// with the time it arrived, standard error and the exit kept for the report.
import { spawn } from 'node:child_process';
import { performance } from 'node:perf_hooks';

const TAIL_LINES = 12;        // the conversation kept for a failure report
const START_TIMEOUT_MS = 20000; // start-up and the answer to "uci", sanitized builds included
const READY_TIMEOUT_MS = 10000; // an "isready" outside a search
export const STOP_TIMEOUT_MS = 2000; // the answer to "stop"

// Reports of the sanitizers and of assert(), wherever they are printed.
export const CRASH_REPORT = /Sanitizer|runtime error:|Assertion .* failed/;

// Starts `config.cmd` (a command line split on spaces) and reads its output.
export function start_engine(config) {
    const words = config.cmd.trim().split(/\s+/);
    const e = { name: config.name, config, queue: [], waiter: null, tail: [], errors: [], exit: null, partial: '' };
    e.proc = spawn(words[0], words.slice(1), { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...config.env } });
    e.proc.stdout.setEncoding('utf8');
    e.proc.stdout.on('data', chunk => {
        const at = performance.now();
        const parts = (e.partial + chunk).split('\n');
        e.partial = parts.pop();
        for (const raw of parts) {
            const text = raw.replace(/\r$/, '');
            remember(e, `< ${text}`);
            if (CRASH_REPORT.test(text)) e.errors.push(text);
            e.queue.push({ text, at });
        }
        wake(e);
    });
    e.proc.stderr.setEncoding('utf8');
    e.proc.stderr.on('data', chunk => {
        for (const line of chunk.split('\n')) if (line !== '') e.errors.push(line);
    });
    e.proc.on('error', err => { e.exit = { error: err.message }; wake(e); });
    e.proc.on('exit', (code, signal) => { e.exit = { code, signal }; });
    // 'close' comes after the last output has been read
    e.proc.on('close', () => { e.closed = true; wake(e); });
    e.proc.stdin.on('error', () => {}); // a dead engine shows through its exit
    return e;
}

function remember(e, line) {
    e.tail.push(line);
    if (e.tail.length > TAIL_LINES) e.tail.shift();
}

function wake(e) {
    if (e.waiter) e.waiter();
}

export function send(e, line) {
    remember(e, `> ${line}`);
    if (line.startsWith('go')) { e.searching = true; e.last_go = line; }
    if (!e.exit && e.proc.stdin.writable) e.proc.stdin.write(line + '\n');
}

// The next line, {text, at}; null once the engine has gone or when nothing
// arrives before `deadline` (performance.now() milliseconds).
export function next_line(e, deadline) {
    return new Promise(resolve => {
        const check = () => {
            if (e.queue.length) return finish(e.queue.shift());
            if (e.closed || (e.exit && e.exit.error)) return finish(null);
            if (performance.now() >= deadline) return finish(null);
            return false;
        };
        const timer = setTimeout(() => check() === false && finish(null), Math.max(0, deadline - performance.now()));
        function finish(value) {
            if (value && value.text.startsWith('bestmove')) e.searching = false;
            clearTimeout(timer);
            e.waiter = null;
            resolve(value);
            return true;
        }
        if (check() === false) e.waiter = check;
    });
}

// Reads lines until one starts with `word`; `on_line` sees every line.
// Returns that line, or null (gone or timed out).
export async function wait_for(e, word, timeout_ms, on_line = () => {}) {
    const deadline = performance.now() + timeout_ms;
    for (;;) {
        const line = await next_line(e, deadline);
        if (!line) return null;
        on_line(line);
        if (line.text === word || line.text.startsWith(word + ' ')) return line;
    }
}

// What went wrong with a silent engine: its exit, or the timeout.
export function silence(e, what) {
    if (e.exit && e.exit.error) return `could not be started: ${e.exit.error}`;
    if (e.closed) return `exited (${exit_text(e.exit)}) ${what}`;
    return `no answer ${what}`;
}

function exit_text(exit) {
    if (!exit) return 'output closed';
    return exit.signal ? `signal ${exit.signal}` : `status ${exit.code}`;
}

// Starts an engine and runs the handshake: uci, the options (each must be
// one the engine announced), isready. Returns {engine} or {engine, failure}.
export async function ready_engine(config) {
    const e = start_engine(config);
    const offered = new Set();
    send(e, 'uci');
    const uciok = await wait_for(e, 'uciok', START_TIMEOUT_MS, line => {
        const m = /^option name (.+?) type /.exec(line.text);
        if (m) offered.add(m[1]);
    });
    if (!uciok) return { engine: e, failure: silence(e, 'to "uci"') };
    for (const [name, value] of config.options ?? []) {
        if (!offered.has(name)) return { engine: e, failure: `offers no option "${name}"` };
        send(e, `setoption name ${name} value ${value}`);
    }
    return (await sync(e)) ? { engine: e } : { engine: e, failure: silence(e, 'to "isready"') };
}

export async function sync(e) {
    send(e, 'isready');
    return wait_for(e, 'readyok', READY_TIMEOUT_MS);
}

// Sends quit and waits for the exit; returns a failure text or undefined.
export async function quit_engine(e) {
    send(e, 'quit');
    const deadline = performance.now() + START_TIMEOUT_MS;
    while (!e.closed && (await next_line(e, deadline)) !== null);
    if (!e.closed) {
        e.proc.kill('SIGKILL');
        return 'did not exit after "quit"';
    }
    if (e.exit && (e.exit.code !== 0 || e.exit.signal)) return `ended with ${exit_text(e.exit)} after "quit"`;
    return undefined;
}

// Brings an engine that may still be searching (its move was refused, its
// clock ran out) back to rest; false when it had to be killed.
export async function settle(e) {
    if (!e.searching || e.closed) return !e.closed;
    send(e, 'stop');
    if (await wait_for(e, 'bestmove', STOP_TIMEOUT_MS)) return true;
    kill_engine(e);
    return false;
}

export function kill_engine(e) {
    if (!e.closed) e.proc.kill('SIGKILL');
}
