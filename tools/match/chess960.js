// Chess960 and Double Chess960 starts for the games, drawn from a seed so
// that a run can be played again: each first rank with its bishops on
// squares of both colours and its king between its rooks, the pawns in
// front, and the castling rights of both rooks in Shredder-FEN.
import { parse_opening } from './referee.js';

// A generator of numbers in [0, 1) from a 32-bit seed (mulberry32).
export function seeded_random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = Math.imul(a ^ (a >>> 15), a | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// A first rank, files a to h in lowercase letters.
export function first_rank(random) {
    const rank = Array(8).fill('');
    const put = (piece, squares) => { rank[squares[Math.floor(random() * squares.length)]] = piece; };
    const free = () => rank.flatMap((p, i) => (p ? [] : [i]));
    put('b', [0, 2, 4, 6]);
    put('b', [1, 3, 5, 7]);
    put('q', free());
    put('n', free());
    put('n', free());
    // the three squares left, in file order: rook, king, rook
    const [a, k, h] = free();
    rank[a] = 'r';
    rank[k] = 'k';
    rank[h] = 'r';
    return rank.join('');
}

// The start with White's first rank `white` and Black's `black`.
export function start_fen(white, black) {
    const rooks = rank => [...rank].flatMap((p, i) => (p === 'r' ? ['abcdefgh'[i]] : [])).reverse().join('');
    return `${black}/pppppppp/8/8/8/8/PPPPPPPP/${white.toUpperCase()} w ${rooks(white).toUpperCase()}${rooks(black)} - 0 1`;
}

// The first `count` starts drawn from `seed`, as openings of the runner
// named by their first ranks (with `double`, each side's drawn on its own).
export function chess960_openings({ seed, double = false }, count) {
    const random = seeded_random(seed);
    const openings = [];
    for (let i = 0; i < count; i++) {
        const white = first_rank(random);
        const black = double ? first_rank(random) : white;
        const line = `fen ${start_fen(white, black)}`;
        const opening = parse_opening(line, true);
        if (opening.error) throw new Error(`chess960_openings: ${opening.error}`);
        openings.push({ ...opening, text: line, name: `${white.toUpperCase()}/${black}` });
    }
    return openings;
}
