// Making and unmaking moves, the null move included.
#pragma once

#include "board/board.h"

// Plays a legal move (or the null move) for the side to move.
void play_move(Board& b, Move m);
// The same, leaving the pinned pieces and discovery candidates unset until
// update_blockers: only move generation and the check test read them, and
// the search leaves most positions before it generates a move there.
void play_move_no_blockers(Board& b, Move m);
// Castling rights that survive a move from or to each square: a king or
// rook leaving its home square, or a rook taken there, ends the right. A
// right still set means its king and rook stand at home, so masking by
// square gives what the piece-by-piece rules give.
struct RightsMask {
    uint32_t keep[64];
};
constexpr RightsMask make_rights_mask() {
    RightsMask m{};
    for (int s = 0; s < 64; ++s) m.keep[s] = 15;
    m.keep[4] = 15 & ~3u;    // e1
    m.keep[7] = 15 & ~1u;    // h1
    m.keep[0] = 15 & ~2u;    // a1
    m.keep[60] = 15 & ~12u;  // e8
    m.keep[63] = 15 & ~4u;   // h8
    m.keep[56] = 15 & ~8u;   // a8
    return m;
}
inline constexpr RightsMask RIGHTS_MASK = make_rights_mask();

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
        if (move_is_ep(m)) key ^= zobrist_psq[them][PAWN][to - forward];
    } else if (piece == KING && (to - from == 2 || from - to == 2)) {
        Square base = us == WHITE ? 0 : 56;
        Square rook_from = to > from ? base + 7 : base, rook_to = to > from ? base + 5 : base + 3;
        key ^= zobrist_psq[us][ROOK][rook_from] ^ zobrist_psq[us][ROOK][rook_to];
    }
    return full_key(key, st->crights & RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to], ep);
}

// Takes back the last move played.
void undo_move(Board& b);
