// One game between two ready engines, as a match manager plays it: the
// runner's wall clock charges each side from "go" (or "ponderhit") to the
// arrival of its "bestmove", and the referee checks every move and line.
import { performance } from 'node:perf_hooks';
import { send, sync, next_line, settle, silence, kill_engine, STOP_TIMEOUT_MS } from './engine.js';
import { legal_move, first_illegal, new_game, play, position_command, game_end } from './referee.js';

// What the runner's own scheduling may add to a move's measured time: the
// pipes, the event loop, a garbage collection, a busy machine. A "go" to an
// engine that answers at once comes back in 0.05 ms typically and 6 ms at
// worst in 2000 tries on a loaded machine. A move may overrun its clock by
// this much; the clock then stands at 0, so a sudden-death game at an empty
// clock goes on for as long as every answer is that quick. Anything slower
// is a loss on time.
export const SCHEDULING_MARGIN_MS = 20;

const SIDES = ['white', 'black'];
// Words that end a principal variation in an info line.
const INFO_WORDS = new Set(['depth', 'seldepth', 'time', 'nodes', 'pv', 'multipv', 'score', 'currmove',
    'currmovenumber', 'hashfull', 'nps', 'tbhits', 'sbhits', 'cpuload', 'string', 'refutation', 'currline']);

// Why an info line is wrong for `pos`, or undefined: its principal
// variation and its current move must be legal there.
export function check_info(pos, words) {
    if (words[1] === 'string') return undefined;
    const at = words.indexOf('pv');
    if (at >= 0) {
        const pv = [];
        for (let i = at + 1; i < words.length && !INFO_WORDS.has(words[i]); i++) pv.push(words[i]);
        const bad = first_illegal(pos, pv);
        if (bad >= 0) return `illegal pv: move ${bad + 1} (${pv[bad]}) of "${pv.join(' ')}"`;
    }
    const cur = words.indexOf('currmove');
    if (cur >= 0 && !legal_move(pos, words[cur + 1] ?? '')) return `illegal currmove ${words[cur + 1]}`;
    return undefined;
}

// Reads up to the bestmove of a search of `pos`, checking each info line.
// Returns {move, ponder, at}, {failure} or {silent} (timed out or gone).
async function read_answer(e, pos, deadline, hit_at = -Infinity) {
    let first_of_line; // the first move of the last reported main line
    for (;;) {
        const line = await next_line(e, deadline);
        if (!line) return { silent: true };
        const words = line.text.trim().split(/\s+/);
        if (words[0] === 'info') {
            const bad = check_info(pos, words);
            if (bad) return { failure: `${bad} in "${line.text}"` };
            const at = words.indexOf('pv'), multipv = words.indexOf('multipv');
            if (at >= 0 && (multipv < 0 || words[multipv + 1] === '1')) first_of_line = words[at + 1];
        } else if (words[0] === 'bestmove') {
            if (line.at < hit_at) return { failure: 'bestmove while pondering, before "ponderhit"' };
            if (!words[1]) return { failure: 'bestmove without a move' };
            // the move played is the one the last line reported
            if (first_of_line !== undefined && words[1] !== first_of_line && words[1] !== '0000')
                return { failure: `bestmove ${words[1]} after a line that starts with ${first_of_line}` };
            return { move: words[1], ponder: words[2] === 'ponder' ? words[3] : undefined, at: line.at };
        }
    }
}

// With a repeating control (tc.moves), the side's moves left to the next
// control go on the line too.
function go_command(clock, tc, ponder, side) {
    const togo = tc.moves ? ` movestogo ${tc.moves - (clock.made[side] % tc.moves)}` : '';
    return `go${ponder ? ' ponder' : ''} wtime ${Math.floor(clock.white)} btime ${Math.floor(clock.black)}` +
        ` winc ${tc.inc} binc ${tc.inc}${togo}`;
}

// Ends a ponder search that is no longer wanted; its answer must still be
// legal in the position it pondered, or 0000 where that has no move (the
// reply expected was a mate or a stalemate).
async function end_ponder(side) {
    const p = side.pondering;
    side.pondering = null;
    send(side.engine, 'stop');
    const answer = await read_answer(side.engine, p.pos, performance.now() + STOP_TIMEOUT_MS);
    if (answer.silent) return silence(side.engine, 'to "stop" while pondering');
    if (answer.failure) return answer.failure;
    const none = p.pos.isCheckmate() || p.pos.isStalemate();
    if (none ? answer.move !== '0000' : !legal_move(p.pos, answer.move))
        return `illegal move ${answer.move} after pondering`;
    return undefined;
}

// One move of the side to move: {move, ponder, used} or {failure}.
async function take_move(game, me, clock, tc) {
    const e = me.engine;
    let start, hit_at;
    if (me.pondering && me.pondering.move === game.moves[game.moves.length - 1]) {
        me.pondering = null;
        send(e, 'ponderhit');
        start = hit_at = performance.now();
    } else {
        if (me.pondering) {
            const bad = await end_ponder(me);
            if (bad) return { failure: bad };
        }
        send(e, position_command(game));
        send(e, go_command(clock, tc, false, game.pos.turn));
        start = performance.now();
    }
    const have = clock[game.pos.turn];
    const answer = await read_answer(e, game.pos, start + have + SCHEDULING_MARGIN_MS, hit_at);
    if (answer.failure) return answer;
    if (answer.silent) {
        if (e.closed || e.exit) return { failure: silence(e, 'during its move') };
        send(e, 'stop');
        const late = await read_answer(e, game.pos, performance.now() + STOP_TIMEOUT_MS);
        if (late.at === undefined) { me.dead = true; kill_engine(e); }
        return { failure: `lost on time: no bestmove within its ${Math.floor(have)} ms + ${SCHEDULING_MARGIN_MS} ms margin` +
            (late.at !== undefined ? `; after "stop" it answered ${late.move}, ${Math.round(late.at - start)} ms after "go"`
                : '; it did not answer "stop" either') };
    }
    const used = answer.at - start;
    if (used > have + SCHEDULING_MARGIN_MS) return { failure: `lost on time: ${used.toFixed(1)} ms with ${have.toFixed(1)} ms on its clock` };
    if (!legal_move(game.pos, answer.move)) return { failure: `illegal move ${answer.move}` };
    return { move: answer.move, ponder: answer.ponder, used };
}

// Sends "go ponder" on the expected reply, when the side ponders.
function start_ponder(game, me, answer, clock, tc) {
    const after = game.pos.clone();
    const reply = legal_move(after, answer.ponder);
    if (!reply) return `illegal ponder move ${answer.ponder} after ${answer.move}`;
    after.play(reply);
    me.pondering = { move: answer.ponder, pos: after };
    send(me.engine, position_command(game, [answer.ponder]));
    send(me.engine, go_command(clock, tc, true, game.pos.turn === 'white' ? 'black' : 'white'));
    return undefined;
}

// Plays one game. `sides` maps white and black to {config, engine, pondering}.
// Returns {result, reason, moves, plies, clock}, with {failure, culprit}
// when a side failed; the engines are left at rest or killed.
export async function play_game(sides, opening, tc, ply_cap) {
    const game = new_game(opening);
    // made: each side's moves, for the repeating control
    const clock = { white: tc.base, black: tc.base, made: { white: 0, black: 0 } };
    let outcome;
    const fail = (side, failure) => {
        if (outcome?.failure) return; // the first failure is the one to report
        outcome = { result: side === 'white' ? '0-1' : '1-0', reason: 'failure', failure, culprit: side,
            moves: position_command(game) };
    };

    for (const side of SIDES) {
        send(sides[side].engine, 'ucinewgame');
        if (!outcome && !(await sync(sides[side].engine)))
            fail(side, silence(sides[side].engine, 'to "isready" after "ucinewgame"'));
    }
    while (!outcome) {
        const broke = SIDES.find(side => sides[side].engine.errors.length);
        if (broke) { fail(broke, 'printed on standard error or reported a crash'); break; }
        const end = game_end(game, ply_cap);
        if (end) { outcome = { ...end, moves: position_command(game) }; break; }

        const turn = game.pos.turn, me = sides[turn];
        const answer = await take_move(game, me, clock, tc);
        if (answer.failure) { fail(turn, answer.failure); break; }
        clock[turn] = Math.max(0, clock[turn] - answer.used) + tc.inc;
        // a repeating control gives the whole base again after every tc.moves moves
        if (tc.moves && ++clock.made[turn] % tc.moves === 0) clock[turn] += tc.base;
        play(game, answer.move);
        if (me.config.ponder && answer.ponder !== undefined && !game_end(game, ply_cap)) {
            const bad = start_ponder(game, me, answer, clock, tc);
            if (bad) fail(turn, bad);
        }
    }
    for (const side of SIDES) {
        const s = sides[side];
        if (s.pondering) {
            const bad = await end_ponder(s);
            if (bad) fail(side, bad);
        }
        if (!(await settle(s.engine))) s.dead = true;
        if (s.engine.errors.length) fail(side, 'printed on standard error or reported a crash');
    }
    return { ...outcome, plies: game.plies, clock };
}
