#!/usr/bin/env node
// Plays games between UCI engines under the clock and fails on anything a
// user would lose a game to. Run from the repository's top folder:
//
//   node tools/match/match.js                  every pairing of pairings.js
//   node tools/match/match.js --pairing TEXT   the pairings whose name has TEXT
//   node tools/match/match.js [--games N] [--tc [MOVES/]BASE+INC] [--plies N]
//        [--name1 NAME] [--option1 NAME=VALUE]... [--ponder1]
//        [--name2 NAME] [--option2 NAME=VALUE]... [--ponder2]
//        'ENGINE COMMAND 1' 'ENGINE COMMAND 2'
//
// --tc is in seconds (default 1+0.01), MOVES/ before it a repeating control
// (40/4 gives 4 s for every 40 moves); --games is rounded up to pairs, one
// opening each, colours swapped.
// Prints each game, the score and every failure with the game's moves and
// the engine's last lines; the status is 1 when anything failed.
import { parseArgs } from 'node:util';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { ready_engine, quit_engine, kill_engine } from './engine.js';
import { play_game } from './game.js';
import { parse_opening } from './referee.js';
import { PAIRINGS, PLY_CAP } from './pairings.js';

const OPENINGS_FILE = fileURLToPath(new URL('openings.txt', import.meta.url));

export function read_openings(file) {
    const openings = [];
    for (const line of readFileSync(file, 'utf8').split('\n')) {
        if (line.trim() === '' || line.startsWith('#')) continue;
        const opening = parse_opening(line);
        if (opening.error) throw new Error(`${file}: ${opening.error}`);
        openings.push({ ...opening, text: line.trim() });
    }
    return openings;
}

function tc_text(tc) {
    if (tc.moves) return `${tc.moves} moves in ${tc.base / 1000} s${tc.inc ? ` + ${tc.inc / 1000} s` : ''}, repeating`;
    return tc.inc ? `${tc.base / 1000}+${tc.inc / 1000} s` : `sudden death ${tc.base / 1000} s`;
}

function report_failure(log, where, engine, failure, moves) {
    const lines = [`FAILED ${where}: ${engine.name}: ${failure}`];
    if (moves) lines.push(`  ${moves}`, `  ${engine.last_go ?? ''}`);
    lines.push(`  last lines of ${engine.name}:`, ...engine.tail.map(l => `    ${l}`));
    if (engine.errors.length) lines.push(`  standard error of ${engine.name}:`, ...engine.errors.slice(0, 40).map(l => `    ${l}`));
    log(lines.join('\n'));
    engine.errors = [];
    return `${where}: ${engine.name}: ${failure}`;
}

// Plays one pairing; returns its failures, one line each.
export async function run_pairing(p, openings, log = console.log) {
    const games = p.openings.length * 2;
    log(`== ${p.name}: ${p.a.name} vs ${p.b.name}, ${tc_text(p.tc)}, ${games} games`);
    const failures = [];
    const players = [{ config: p.a }, { config: p.b }];
    const score = { win: 0, draw: 0, loss: 0 };
    for (let i = 0; i < games; i++) {
        for (const pl of players) {
            if (pl.engine && !pl.dead && !pl.engine.closed) continue;
            if (pl.engine) kill_engine(pl.engine);
            const ready = await ready_engine(pl.config);
            pl.engine = ready.engine;
            pl.dead = false;
            if (ready.failure) {
                failures.push(report_failure(log, `"${p.name}", start-up`, ready.engine, ready.failure));
                for (const q of players) if (q.engine) kill_engine(q.engine);
                return failures;
            }
        }
        const opening = openings[p.openings[i >> 1]];
        const a_white = i % 2 === 0;
        const sides = a_white ? { white: players[0], black: players[1] } : { white: players[1], black: players[0] };
        const r = await play_game(sides, opening, p.tc, p.plies ?? PLY_CAP);
        const a_points = r.result === '1/2-1/2' ? 0.5 : (r.result === '1-0') === a_white ? 1 : 0;
        score[a_points === 1 ? 'win' : a_points === 0 ? 'loss' : 'draw']++;
        log(`game ${i + 1}  ${sides.white.config.name} - ${sides.black.config.name}  ${r.result}  ${r.reason}` +
            `  (opening ${p.openings[i >> 1] + 1}, ${r.plies} plies, clocks ${Math.floor(r.clock.white)}/${Math.floor(r.clock.black)} ms)`);
        if (r.failure) {
            const culprit = sides[r.culprit];
            failures.push(report_failure(log, `"${p.name}", game ${i + 1} (${culprit.config.name} as ${r.culprit})`,
                culprit.engine, r.failure, r.moves));
        }
    }
    for (const pl of players) {
        if (pl.dead || pl.engine.closed) continue; // its end was reported with its game
        const bad = await quit_engine(pl.engine);
        if (bad || pl.engine.errors.length) failures.push(report_failure(log, `"${p.name}", at exit`, pl.engine, bad ?? 'printed on standard error'));
    }
    log(`score ${p.a.name} vs ${p.b.name}: +${score.win} =${score.draw} -${score.loss}`);
    return failures;
}

// A pairing from the command line: two commands, options as NAME=VALUE.
function pairing_from_args(values, commands) {
    // MOVES/BASE+INC: a repeating control of MOVES moves
    const [moves, clock] = values.tc.includes('/') ? values.tc.split('/') : [undefined, values.tc];
    const [base, inc = 0] = clock.split('+').map(Number);
    if (commands.length !== 2 || !(base > 0) || !(inc >= 0)) return undefined;
    if (moves !== undefined && !(Number.isInteger(Number(moves)) && Number(moves) > 0)) return undefined;
    const options = list => (list ?? []).map(o => [o.slice(0, o.indexOf('=')), o.slice(o.indexOf('=') + 1)]);
    const names = [values.name1 ?? commands[0], values.name2 ?? commands[1]];
    if (names[0] === names[1]) names.forEach((n, i) => { names[i] = `${n} (${i + 1})`; });
    const engine = i => ({ name: names[i], cmd: commands[i], options: options(values[`option${i + 1}`]), ponder: values[`ponder${i + 1}`] });
    const pairs = Math.ceil(Number(values.games) / 2);
    return {
        name: 'match', a: engine(0), b: engine(1),
        tc: { base: base * 1000, inc: inc * 1000, ...(moves !== undefined && { moves: Number(moves) }) },
        plies: Number(values.plies), openings: Array.from({ length: pairs }, (_, k) => k),
    };
}

async function main() {
    const { values, positionals } = parseArgs({
        allowPositionals: true,
        options: {
            pairing: { type: 'string' }, games: { type: 'string', default: '4' }, tc: { type: 'string', default: '1+0.01' },
            plies: { type: 'string', default: String(PLY_CAP) },
            name1: { type: 'string' }, name2: { type: 'string' },
            option1: { type: 'string', multiple: true }, option2: { type: 'string', multiple: true },
            ponder1: { type: 'boolean', default: false }, ponder2: { type: 'boolean', default: false },
        },
    });
    const openings = read_openings(OPENINGS_FILE);
    let pairings = PAIRINGS.filter(p => p.name.includes(values.pairing ?? ''));
    if (positionals.length) {
        const p = pairing_from_args(values, positionals);
        if (!p) { console.error('match: give two engine commands, --tc [MOVES/]BASE+INC in seconds, --games N'); return 2; }
        p.openings = p.openings.map(k => k % openings.length);
        pairings = [p];
    }
    if (!pairings.length) { console.error(`match: no pairing named like "${values.pairing}"`); return 2; }
    const failures = [];
    let games = 0;
    for (const p of pairings) {
        failures.push(...(await run_pairing(p, openings)));
        games += p.openings.length * 2;
    }
    console.log(`match: ${pairings.length} pairings, ${games} games, ${failures.length} failures`);
    for (const f of failures) console.log(`  ${f}`);
    return failures.length ? 1 : 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) process.exitCode = await main();
