// Making and unmaking moves, the null move included.
#pragma once

#include "board/board.h"
#include "board/rules.h"

// Plays a legal move (or the null move) for the side to move.
void play_move(Board& b, Move m);
// Plays m and sets only what move generation reads: the pinned pieces, the
// squares the enemy attacks and the checkers; the discovery candidates and
// the side to move's own attack sets are left unset (need_attacks gives
// the latter). For perft, which generates at every node and evaluates none.
void play_move_to_generate(Board& b, Move m);
// The search's lean make of a move that carries its check kind (as the
// picker hands it out; the null move gives none): the checkers come from
// that kind, the pinned pieces and discovery candidates are left unset until
// update_blockers, and the attack sets until need_attacks. Only move
// generation, the exchange estimate and the evaluation read them, and the
// search leaves most positions before it generates a move there.
void play_move_lean(Board& b, Move m);
// The table key of the position m leads to, without playing it, so the
// search can fetch its slot early.
inline uint64_t key_after(const Board& b, Move m) {
    const GameState* st = b.st;
    Color us = b.turn, them = ~us;
    uint64_t key = st->key ^ zobrist_turn;
    if (is_null_move(m)) return full_key(key, st->crights, NO_SQUARE);
    Square from = move_from(m), to = move_to(m), ep = NO_SQUARE;
    Piece piece = move_piece(m), capture = move_capture(m), promo = move_promotion(m);
    key ^= zobrist_psq[us][piece][from] ^ zobrist_psq[us][promo != NO_PIECE ? promo : piece][to];
    if (capture != NO_PIECE) key ^= zobrist_psq[them][capture][to];
    if (piece == PAWN) {
        int forward = us == WHITE ? 8 : -8;
        if (to - from == 2 * forward) ep = from + forward;
        if (move_is_ep(m)) key ^= zobrist_psq[them][PAWN][ep_victim(us, to)];
    } else if (is_castling(m)) {
        const Castling& c = CASTLINGS[castling_index(us, m)];
        key ^= zobrist_psq[us][ROOK][c.rook_from] ^ zobrist_psq[us][ROOK][c.rook_to];
    }
    return full_key(key, st->crights & RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to], ep);
}

// Takes back the last move played.
void undo_move(Board& b);
