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
// Moves the make and the key take on their short path: no null move,
// promotion, en passant capture or castling.
constexpr bool is_plain_move(Move m) {
    return !is_null_move(m) && move_promotion(m) == NO_PIECE && !move_is_ep(m) && !is_castling(m);
}
// key_after for the other moves.
[[gnu::noinline]] uint64_t key_after_special(const Board& b, Move m);
// The table key of the position m leads to, without playing it, so the
// search can fetch its slot early.
[[gnu::always_inline]] inline uint64_t key_after(const Board& b, Move m) {
    if (!is_plain_move(m)) return key_after_special(b, m);
    const GameState* st = b.st;
    Color us = b.turn;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m);
    uint64_t key = st->key ^ zobrist_turn ^ zobrist_psq[us][piece][from] ^ zobrist_psq[us][piece][to];
    if (capture != NO_PIECE) key ^= zobrist_psq[~us][capture][to];
    key ^= zobrist_castling[st->crights & RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to]];
    if (piece == PAWN && (from ^ to) == 16) key ^= zobrist_ep[(from + to) / 2];  // a double step
    return key;
}

// Takes back the last move played.
void undo_move(Board& b);
