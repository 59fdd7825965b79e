// The pairings that `make games` plays; add one as each option lands. A
// side is {name, cmd, options, ponder, env}: `cmd` a command line (split
// on spaces), `options` the setoption lines sent after "uci" as [name,
// value] pairs (each must be an option the engine announces), `ponder` has
// the runner send "go ponder" on the side's expected reply and then
// "ponderhit" or "stop" as a match manager does (set the Ponder option as
// well), `env` extra environment variables. `openings` are indexes into
// openings.txt, each played twice with colours swapped. A `tc` is {base,
// inc} in ms, with `moves` a repeating control: base again every that many
// moves, and movestogo on each go.
import { availableParallelism } from 'node:os';

const RELEASE = process.env.RELEASE ?? 'build/release';
const SANITIZE = process.env.SANITIZE ?? 'build/sanitize';
const TSAN = process.env.TSAN ?? 'build/tsan';

// Enough for most games to end on the board, and well inside the longest
// position line the engine reads.
export const PLY_CAP = 400;

const side = (name, cmd, more = {}) => ({ name, cmd, options: [], ponder: false, ...more });
const korvale = side('korvale', `${RELEASE}/korvale`);
const korvale64 = side('korvale64', `${RELEASE}/korvale64`);
const sanitized = side('korvale-sanitized', `${SANITIZE}/korvale`);
// the options interfaces set: answers that name a reply and ponder on it,
// several lines a move, a delay taken off every move's budget
const pondering = side('korvale-ponder', `${RELEASE}/korvale`, { options: [['Ponder', 'true']], ponder: true });
const multipv = side('korvale-multipv3', `${RELEASE}/korvale`, { options: [['MultiPV', '3']] });
const overhead = side('korvale-overhead50', `${RELEASE}/korvale`, { options: [['Move Overhead', '50']] });
// two search threads under ThreadSanitizer, whose first report ends the
// program (a loss) and is printed on standard error (a failure)
const threaded = side('korvale-tsan-threads2', `${TSAN}/korvale`, {
    options: [['Threads', '2']],
    env: { TSAN_OPTIONS: 'halt_on_error=1' },
});

// a large table, made and written through at setoption, before the clock
// starts; more search threads than the machine has processors
const hash1024 = name => side(`${name}-hash1024`, `${RELEASE}/${name}`, { options: [['Hash', '1024']] });
const THREADS_OVER = String(Math.min(256, 4 * availableParallelism()));
const oversubscribed = name => side(`${name}-threads${THREADS_OVER}`, `${RELEASE}/${name}`, { options: [['Threads', THREADS_OVER]] });

export const PAIRINGS = [
    { name: 'release 1+0.01', a: korvale, b: korvale64, tc: { base: 1000, inc: 10 }, openings: [0, 1] },
    { name: 'release sudden death', a: korvale, b: korvale64, tc: { base: 1500, inc: 0 }, openings: [2, 3] },
    // the last seconds of a bullet game: clocks under 40 ms and at 0 within
    // a few dozen moves; eight games, so that some of them last that long
    { name: 'release low clock', a: korvale, b: korvale64, tc: { base: 100, inc: 0 }, openings: [4, 5, 6, 7] },
    { name: 'sanitized 1+0.01', a: sanitized, b: korvale, tc: { base: 1000, inc: 10 }, openings: [4, 5] },
    { name: 'ponder 0.5+0.01', a: pondering, b: korvale64, tc: { base: 500, inc: 10 }, openings: [1, 2] },
    { name: 'multipv 0.5+0.01', a: multipv, b: korvale64, tc: { base: 500, inc: 10 }, openings: [3] },
    // the overhead takes the whole budget: 1 ms a move until the clock has grown
    { name: 'move overhead 0.5+0.01', a: overhead, b: korvale64, tc: { base: 500, inc: 10 }, openings: [5] },
    // 40 moves in 4 s, again and again, with movestogo on every go: three
    // controls a side, the last moves before each on what is left
    { name: 'repeating 40/4', a: korvale, b: korvale64, tc: { base: 4000, inc: 0, moves: 40 }, openings: [2], plies: 240 },
    { name: 'threads 2 under tsan 1+0.01', a: threaded, b: korvale, tc: { base: 1000, inc: 10 }, openings: [6, 7] },
    { name: 'hash 1024 1+0.01', a: hash1024('korvale'), b: hash1024('korvale64'), tc: { base: 1000, inc: 10 }, openings: [0, 1] },
    { name: `threads ${THREADS_OVER} (four per processor) 1+0.01`, a: oversubscribed('korvale'), b: oversubscribed('korvale64'),
        tc: { base: 1000, inc: 10 }, openings: [3, 4] },
];
