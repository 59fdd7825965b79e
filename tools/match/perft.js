#!/usr/bin/env node
// Perft counts by the independent rules library, for the engine's test
// data: reads lines "FEN" or "FEN ;D1 n ..." (Shredder-FEN or X-FEN
// castling fields; lines starting with # are copied) and writes each
// position with its counts, every promotion piece counted.
//
//   node tools/match/perft.js DEPTH < positions > counts
//   node tools/match/perft.js --from 5 6 < file    depths 5 and 6 only
//
// The library counts a castling once, as the king taking its rook.
import { readFileSync } from 'node:fs';
import { Chess } from 'chessops/chess';
import { parseFen } from 'chessops/fen';
import { perft } from 'chessops/debug';

function main(args) {
    let from = 1;
    if (args[0] === '--from') {
        from = Number(args[1]);
        args = args.slice(2);
    }
    const depth = Number(args[0]);
    if (!(depth >= 1) || !(from >= 1) || from > depth) {
        console.error('perft.js: give a depth (and --from FIRST), positions on standard input');
        return 2;
    }
    for (const line of readFileSync(0, 'utf8').split('\n')) {
        if (line.trim() === '' || line.startsWith('#')) {
            if (line.trim() !== '') console.log(line);
            continue;
        }
        const fen = line.split(' ;')[0].trim();
        const setup = parseFen(fen);
        const pos = setup.isOk ? Chess.fromSetup(setup.value) : setup;
        if (pos.isErr) {
            console.error(`perft.js: cannot set up ${fen}: ${pos.error.message}`);
            return 1;
        }
        let text = fen;
        for (let d = from; d <= depth; d++) text += ` ;D${d} ${perft(pos.value, d, false)}`;
        console.log(text);
    }
    return 0;
}

process.exitCode = main(process.argv.slice(2));
