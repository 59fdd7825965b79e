// The referee: the game's own position, kept with an independent rules
// library, so that the engines' move generator never judges its own moves.
import { Chess, castlingSide } from 'chessops/chess';
import { parseFen, makeFen, INITIAL_FEN } from 'chessops/fen';
import { parseUci } from 'chessops/util';

// Coordinate notation as UCI has it: lowercase promotion letter, nothing else.
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][nbrq]?$/;

// A position of a Chess960 game. The library's castling rules are
// Chess960's already (the standard game is one of its starts); what
// differs is the notation: UCI writes a Chess960 castling as the king
// taking its own rook. The library's copies of a position keep its class.
export class Chess960 extends Chess {}

// The move named by `text` if it is legal in `pos`, else undefined.
export function legal_move(pos, text) {
    if (!UCI_MOVE.test(text)) return undefined;
    const move = parseUci(text);
    if (!pos.isLegal(move)) return undefined;
    // the library takes a castling both as the king's two-square step and
    // as the king taking its own rook: UCI names it the first way in
    // standard chess and the second in Chess960
    if (castlingSide(pos, move)) {
        const takes_rook = pos.board[pos.turn].has(move.to);
        if (pos instanceof Chess960 ? !takes_rook : Math.abs(move.to - move.from) !== 2) return undefined;
    }
    return move;
}

// Index of the first move of `texts` that is illegal when they are played
// in turn from `pos`, or -1 when all of them are legal.
export function first_illegal(pos, texts) {
    const p = pos.clone();
    for (let i = 0; i < texts.length; i++) {
        const move = legal_move(p, texts[i]);
        if (!move) return i;
        p.play(move);
    }
    return -1;
}

// An opening as the runner's list writes it: "startpos [moves ...]" or
// "fen F [moves ...]", the arguments of a UCI position command; with
// chess960 a FEN's castling field may name the rooks' files. Returns
// {start, pos, moves} or {error}.
export function parse_opening(line, chess960 = false) {
    const words = line.trim().split(/\s+/);
    const at = words.indexOf('moves');
    const head = at < 0 ? words : words.slice(0, at);
    const moves = at < 0 ? [] : words.slice(at + 1);
    let fen;
    if (head.length === 1 && head[0] === 'startpos') fen = INITIAL_FEN;
    else if (head[0] === 'fen' && head.length === 7) fen = head.slice(1).join(' ');
    else return { error: `not "startpos" or "fen" with six fields: ${line}` };
    const setup = parseFen(fen);
    if (setup.isErr) return { error: `bad fen: ${fen}` };
    const pos = (chess960 ? Chess960 : Chess).fromSetup(setup.value);
    if (pos.isErr) return { error: `impossible position: ${fen}` };
    const bad = first_illegal(pos.value, moves);
    if (bad >= 0) return { error: `illegal opening move ${moves[bad]}: ${line}` };
    return { start: fen === INITIAL_FEN ? 'startpos' : `fen ${fen}`, pos: pos.value, moves };
}

// Repetitions compare placement, side to move, castling rights and an en
// passant square only where a capture there is legal.
function position_key(pos) {
    return makeFen(pos.toSetup(), { epd: true });
}

// A game from an opening: the opening's moves count for repetitions but not
// against the ply cap.
export function new_game(opening) {
    const game = { start: opening.start, pos: opening.pos.clone(), moves: [], plies: 0, seen: new Map() };
    game.seen.set(position_key(game.pos), 1);
    for (const text of opening.moves) play(game, text);
    game.plies = 0;
    return game;
}

// Plays a move already found legal.
export function play(game, text) {
    const move = legal_move(game.pos, text);
    if (!move) throw new Error(`play(): illegal move ${text}`);
    game.pos.play(move);
    game.moves.push(text);
    game.plies++;
    const key = position_key(game.pos);
    game.seen.set(key, (game.seen.get(key) ?? 0) + 1);
}

export function position_command(game, extra = []) {
    const moves = game.moves.concat(extra);
    return `position ${game.start}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
}

// {result, reason} once the game is over, else undefined. Draws that a
// player could claim (repetition, fifty moves) are taken at once, as a
// match manager adjudicates them.
export function game_end(game, ply_cap) {
    const pos = game.pos;
    if (pos.isCheckmate()) return { result: pos.turn === 'white' ? '0-1' : '1-0', reason: 'checkmate' };
    if (pos.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
    if (pos.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
    if (game.seen.get(position_key(pos)) >= 3) return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (pos.halfmoves >= 100) return { result: '1/2-1/2', reason: 'fifty-move rule' };
    if (game.plies >= ply_cap) return { result: '1/2-1/2', reason: `ply cap (${ply_cap})` };
    return undefined;
}
