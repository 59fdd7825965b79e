// Static exchange evaluation: the material outcome of the capture sequence
// on one square, both sides taking with their least valuable piece.
#pragma once

#include "board/board.h"
#include "board/psq.h"

// The king's exchange value: more than everything else on the board, so an
// exchange never gives it up.
constexpr int SEE_KING_VALUE = 16000;
// The exchange values: the opening material values, and the king's.
constexpr int see_value[7] = {
    piece_value[OPENING][PAWN],
    piece_value[OPENING][KNIGHT],
    piece_value[OPENING][BISHOP],
    piece_value[OPENING][ROOK],
    piece_value[OPENING][QUEEN],
    SEE_KING_VALUE,
    0,  // NO_PIECE: nothing taken
};
// What a pawn reaching the last rank wins: a queen for itself.
constexpr int SEE_PROMOTION_BONUS = see_value[QUEEN] - see_value[PAWN];

// The exchange itself, for when something can answer the move.
int see_exchange(const Board& b, Square from, Square to);

// Balance for the side of the piece on from, which moves to to first.
// Inline for the common case, where nothing of theirs attacks the square
// and no slider of theirs stands on the line from the square through from
// (which the move could open): then no exchange follows, and the board's
// attack set of the side not to move answers that without a lookup.
inline int see(const Board& b, Square from, Square to) {
    Color us = color_on(b, from);
    Piece mover = b.piece_on[from];
    const Bitboard* theirs = b.piece_bb[~us];
    if (us == b.turn && !(attacked(b) & bit[to]) && !(to == b.st->ep && mover == PAWN) &&
        !(ray_beyond[to][from] & (theirs[BISHOP] | theirs[ROOK] | theirs[QUEEN]))) {
        bool promotes = mover == PAWN && (promotion_rank[us] & bit[to]);
        return see_value[b.piece_on[to]] + (promotes ? SEE_PROMOTION_BONUS : 0);
    }
    return see_exchange(b, from, to);
}
