#!/usr/bin/env node
// A tiny UCI engine for testing the runner: it plays the first legal move
// it finds, and from its second move on misbehaves as argv[2] says.
import { createInterface } from 'node:readline';
import { Chess } from 'chessops/chess';
import { parseFen, INITIAL_FEN } from 'chessops/fen';
import { makeUci } from 'chessops/util';
import { legal_move } from '../referee.js';

const mode = process.argv[2] ?? 'good';
let pos = Chess.default();
let moves_played = 0;
let waiting = null; // a search that answers on "stop" (or "ponderhit")

const say = line => process.stdout.write(line + '\n');

// The first legal move it finds, or with `last` the last one.
function first_move(p, last = false) {
    let found = '0000';
    for (const [from, dests] of p.allDests()) {
        for (const to of dests) {
            const text = makeUci({ from, to }) + (p.board.pawn.has(from) && (to < 8 || to >= 56) ? 'q' : '');
            if (!legal_move(p, text)) continue; // castling is listed twice
            found = text;
            if (!last) return found;
        }
    }
    return found;
}

function set_position(words) {
    const at = words.indexOf('moves');
    const fen = words[1] === 'fen' ? words.slice(2, at < 0 ? undefined : at).join(' ') : INITIAL_FEN;
    pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
    for (const m of at < 0 ? [] : words.slice(at + 1)) pos.play(legal_move(pos, m));
}

function answer() {
    const move = first_move(pos);
    // no legal move: an empty line and the null move, as a real engine answers
    if (move === '0000') return say('info depth 1 score cp 0 nodes 1 time 0 pv\nbestmove 0000');
    const misbehave = moves_played++ >= 1;
    if (misbehave && mode === 'illegal-move') return say('bestmove e2e5');
    if (misbehave && mode === 'missing-move') return say('bestmove');
    if (misbehave && mode === 'illegal-pv') say(`info depth 2 score cp 0 pv ${move} ${move}`);
    if (misbehave && mode === 'stderr') process.stderr.write('something went wrong\n');
    if (misbehave && mode === 'sanitizer') say('==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1');
    if (misbehave && mode === 'crash') process.kill(process.pid, 'SIGSEGV');
    // ponder-mated: a move that lets the opponent mate or stalemate, pondered on that reply
    const ending = mode === 'ponder-mated' ? ending_reply(pos) : undefined;
    const played = ending ? ending.move : move;
    // stale-pv: the last line names another move than the one played
    const shown = misbehave && mode === 'stale-pv' ? first_move(pos, true) : played;
    say(`info depth 1 score cp 0 nodes 1 time 0 pv ${shown}`);
    const after = pos.clone();
    after.play(legal_move(after, played));
    const reply = after.isEnd() ? '' : ` ponder ${ending ? ending.reply : first_move(after, mode === 'ponder-miss')}`;
    say(`bestmove ${played}${reply}`);
}

// Every legal move of p in the library's order.
function legal_moves(p) {
    const moves = [];
    for (const [from, dests] of p.allDests())
        for (const to of dests) {
            const text = makeUci({ from, to }) + (p.board.pawn.has(from) && (to < 8 || to >= 56) ? 'q' : '');
            if (legal_move(p, text) && !moves.includes(text)) moves.push(text);
        }
    return moves;
}

// A move of p and a reply after which the side to move has no legal move.
function ending_reply(p) {
    for (const move of legal_moves(p)) {
        const after = p.clone();
        after.play(legal_move(after, move));
        for (const reply of legal_moves(after)) {
            const end = after.clone();
            end.play(legal_move(end, reply));
            if (!end.hasDests()) return { move, reply };
        }
    }
    return undefined;
}

createInterface({ input: process.stdin }).on('line', line => {
    const words = line.trim().split(/\s+/);
    switch (words[0]) {
    case 'uci': say('id name fake\noption name Hash type spin default 1 min 1 max 16\nuciok'); break;
    case 'isready': say('readyok'); break;
    case 'position': set_position(words); break;
    case 'go': {
        const ponder = words[1] === 'ponder';
        // movestogo: every go names the moves left in a control of two moves
        const togo = words.indexOf('movestogo');
        if (mode === 'movestogo' && (togo < 0 || Number(words[togo + 1]) !== 2 - (moves_played % 2))) {
            say('bestmove e2e5');
            break;
        }
        if (ponder && mode !== 'ponder-early') waiting = answer;
        else if (moves_played >= 1 && (mode === 'hang' || mode === 'deaf')) waiting = answer;
        else answer();
        break;
    }
    case 'ponderhit': case 'stop':
        // ponder-null: a ponder search ended by stop answers the null move, whatever the position
        if (waiting && mode === 'ponder-null' && words[0] === 'stop') { waiting = null; say('bestmove 0000'); break; }
        if (waiting && !(mode === 'deaf' && words[0] === 'stop')) { const w = waiting; waiting = null; w(); }
        break;
    case 'quit': process.exit(0);
    }
});
