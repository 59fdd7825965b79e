// Tests of the runner itself: the referee's rules, the info-line check, and
// whole games against a fake engine that misbehaves on purpose.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { parse_opening, legal_move, new_game, play, game_end } from '../referee.js';
import { check_info } from '../game.js';
import { run_pairing, read_openings } from '../match.js';

const here = file => fileURLToPath(new URL(file, import.meta.url));
const FAKE = `node ${here('fake_engine.js')}`;
const OPENINGS = read_openings(here('../openings.txt'));
const pos_of = line => new_game(parse_opening(line)).pos;

test('the referee takes only legal moves in UCI notation', () => {
    const castle = 'fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1';
    const cases = [
        ['startpos', 'e2e4', true],
        ['startpos', 'e2e5', false],
        ['startpos', 'E2E4', false],
        ['startpos', '0000', false],
        ['startpos', 'e7e5', false],                 // the side not to move
        [castle, 'e1g1', true],
        [castle, 'e1c1', true],
        [castle, 'e1h1', false],                     // king takes own rook: not UCI for standard chess
        ['fen r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1', 'e1g1', false],
        ['fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1f1 e8d8 f1e1 d8e8', 'e1g1', false], // right lost
        ['fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'a7a8q', true],
        ['fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'a7a8n', true],
        ['fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'a7a8', false],
        ['fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'a7a8k', false],
        ['fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1', 'a7a8Q', false],
        ['fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1', 'a1a8q', false],
        ['fen rnbqkbnr/ppp2ppp/4p3/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3', 'e5d6', true],
        ['fen 4k3/8/8/8/8/8/4r3/4K3 w - - 0 1', 'e1f2', false], // into check
    ];
    for (const [opening, move, legal] of cases)
        assert.equal(legal_move(pos_of(opening), move) !== undefined, legal, `${move} in ${opening}`);
});

test('openings that are not positions are refused', () => {
    for (const line of ['startpos moves e2e5', 'fen 8/8/8/8/8/8/8/8 w - - 0 1', 'fen x', 'beginning'])
        assert.ok(parse_opening(line).error, line);
});

test('games end by the rules the referee knows', () => {
    const cases = [
        ['fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', [], '1-0', 'checkmate'],
        ['startpos moves f2f3 e7e5 g2g4 d8h4', [], '0-1', 'checkmate'],
        ['fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', [], '1/2-1/2', 'stalemate'],
        ['fen 8/8/4k3/8/8/3NK3/8/8 w - - 0 1', [], '1/2-1/2', 'insufficient material'],
        ['fen 8/8/4k3/8/8/3BK3/8/8 w - - 0 1', [], '1/2-1/2', 'insufficient material'],
        ['fen 8/8/4k3/8/8/3RK3/8/8 w - - 98 80', ['d3d2'], undefined, undefined],
        ['fen 8/8/4k3/8/8/3RK3/8/8 w - - 99 80', ['d3d2'], '1/2-1/2', 'fifty-move rule'],
        ['fen 7k/8/5K2/8/8/8/8/6Q1 w - - 99 80', ['g1g7'], '1-0', 'checkmate'], // mate outranks the fifty moves
        // the same position a third time; the opening's plies count too
        ['startpos moves g1f3 g8f6 f3g1 f6g8 g1f3', ['g8f6', 'f3g1', 'f6g8'], '1/2-1/2', 'threefold repetition'],
        ['startpos moves g1f3 g8f6 f3g1 f6g8', ['g1f3'], undefined, undefined],
        ['startpos moves e2e4', ['e7e5', 'g1f3', 'b8c6', 'f1c4'], '1/2-1/2', 'ply cap (4)'],
    ];
    for (const [opening, moves, result, reason] of cases) {
        const game = new_game(parse_opening(opening));
        for (const m of moves) play(game, m);
        const end = game_end(game, 4);
        assert.equal(end?.result, result, opening);
        assert.equal(end?.reason, reason, opening);
    }
});

test('info lines must name legal moves from the position searched', () => {
    const pos = pos_of('startpos moves e2e4');
    const cases = [
        ['info depth 3 score cp 10 pv e7e5 g1f3 b8c6', undefined],
        ['info depth 3 score cp 10 pv', undefined],
        ['info depth 3 score cp 10 pv e7e5 e7e5', /illegal pv: move 2 \(e7e5\)/],
        ['info depth 3 score cp 10 pv e2e4', /illegal pv: move 1/],
        ['info pv e7e5 g1f3 depth 3', undefined],      // the pv ends at the next keyword
        ['info currmove d7d5 currmovenumber 2', undefined],
        ['info currmove d2d4 currmovenumber 2', /illegal currmove d2d4/],
        ['info string pv e2e4 is what I would play', undefined],
    ];
    for (const [line, failure] of cases) {
        const got = check_info(pos, line.split(' '));
        if (failure) assert.match(got ?? '', failure, line);
        else assert.equal(got, undefined, line);
    }
});

const side = (name, mode, more = {}) => ({ name, cmd: `${FAKE} ${mode}`, options: [], ponder: false, ...more });

async function play_fake(mode, more = {}) {
    const out = [];
    const pairing = { name: mode, a: side('good', 'good'), b: side(mode, mode, more), tc: { base: 300, inc: 0 }, openings: [0], plies: 12 };
    const failures = await run_pairing(pairing, OPENINGS, line => out.push(line));
    return { failures, out: out.join('\n') };
}

test('a well-behaved engine passes, pondering or not', async () => {
    const cases = [['good', {}], ['good', { ponder: true }], ['ponder-miss', { ponder: true }], ['good', { options: [['Hash', '4']] }]];
    for (const [mode, more] of cases) {
        const { failures, out } = await play_fake(mode, more);
        assert.deepEqual(failures, [], out);
        assert.match(out, /score good vs .*: \+0 =2 -0/);
    }
});

test('a repeating control names the moves left and gives the base again after them', async () => {
    // two moves a control: six moves a side give each three more bases
    const out = [];
    const pairing = { name: 'repeating', a: side('good', 'good'), b: side('togo', 'movestogo'),
        tc: { base: 300, inc: 0, moves: 2 }, openings: [0], plies: 12 };
    const failures = await run_pairing(pairing, OPENINGS, line => out.push(line));
    assert.deepEqual(failures, [], out.join('\n'));
    assert.match(out.join('\n'), /2 moves in 0.3 s, repeating/);
    for (const line of out.filter(l => l.startsWith('game ')))
        assert.match(line, /clocks 1[12]\d\d\/1[12]\d\d ms/, line);
});

test('every kind of fault fails its game, with the moves and the last lines', async () => {
    const cases = [
        ['illegal-move', /illegal move e2e5/],
        ['missing-move', /bestmove without a move/],
        ['illegal-pv', /illegal pv: move 2/],
        ['stale-pv', /bestmove \S+ after a line that starts with \S+/],
        ['stderr', /printed on standard error/],
        ['sanitizer', /printed on standard error or reported a crash/],
        ['crash', /exited \(signal SIGSEGV\) during its move/],
        ['hang', /lost on time: no bestmove within its \d+ ms \+ 20 ms margin; after "stop" it answered/],
        ['deaf', /lost on time: .*it did not answer "stop" either/],
        ['ponder-early', /bestmove while pondering/, { ponder: true }],
        ['ponder-null', /illegal move 0000 after pondering/, { ponder: true }],
    ];
    for (const [mode, failure, more] of cases) {
        const { failures, out } = await play_fake(mode, more);
        assert.ok(failures.length >= 1, `${mode}: no failure\n${out}`);
        assert.match(failures[0], failure, out);
        assert.match(out, /FAILED .*\n {2}position startpos moves e2e4 c7c5 .*\n {2}go (ponder )?wtime/, out);
        assert.match(out, /last lines of /, out);
    }
});

test('after pondering on a reply that leaves it no move, the null move is the answer', async () => {
    // White's g2g4 lets Black mate with Qh4: the fake plays it as White and
    // ponders on the mate; the runner stops the ponder search either way
    const opening = { ...parse_opening('startpos moves f2f3 e7e5'), text: 'startpos moves f2f3 e7e5' };
    const out = [];
    const pairing = { name: 'ponder-mated', a: side('good', 'good'), b: side('ponder-mated', 'ponder-mated', { ponder: true }),
        tc: { base: 300, inc: 0 }, openings: [0], plies: 12 };
    const failures = await run_pairing(pairing, [opening], line => out.push(line));
    assert.deepEqual(failures, [], out.join('\n'));
});

test('the program names a missing option and exits 1 on a failure', () => {
    const run = args => spawnSync('node', [here('../match.js'), '--games', '2', '--plies', '6', ...args], { encoding: 'utf8' });
    const good = run([`${FAKE} good`, `${FAKE} good`]);
    assert.equal(good.status, 0, good.stdout);
    const bad = run(['--option2', 'Threads=2', `${FAKE} good`, `${FAKE} illegal-move`]);
    assert.equal(bad.status, 1, bad.stdout);
    assert.match(bad.stdout, /offers no option "Threads"/);
});
