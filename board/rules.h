// Facts of the rules that several units read, each written once: which move
// castles, where its king and rook stand and go, what must be empty and
// safe for it, which rights a move keeps, and which pawn an en passant
// capture takes.
#pragma once

#include "board/types.h"

// ---- castling ----------------------------------------------------------------
// A king move over two files: the move word of a castling, and of nothing else.
constexpr bool is_castling(Move m) {
    return move_piece(m) == KING && (move_to(m) == move_from(m) + 2 || move_from(m) == move_to(m) + 2);
}

// One castling. A right still set means its king and rook stand at home
// (set_fen and the rights mask keep it so), so these squares are the
// board's.
struct Castling {
    Square king_from, king_to, rook_from, rook_to;
    Bitboard empty;  // between king and rook
    Bitboard safe;   // crossed or reached by the king; its own square is the caller's (not in check)
};

// Two or three squares as a set, for the table below.
constexpr Bitboard square_set(Square a, Square b, Square c = NO_SQUARE) {
    return Bitboard(1) << a | Bitboard(1) << b | (c == NO_SQUARE ? 0 : Bitboard(1) << c);
}

// Indexed by the castling's bit in crights: White short, White long,
// Black short, Black long.
inline constexpr Castling CASTLINGS[4] = {
    {4, 6, 7, 5, square_set(5, 6), square_set(5, 6)},
    {4, 2, 0, 3, square_set(1, 2, 3), square_set(2, 3)},
    {60, 62, 63, 61, square_set(61, 62), square_set(61, 62)},
    {60, 58, 56, 59, square_set(57, 58, 59), square_set(58, 59)},
};

// The index in CASTLINGS of the castling m by colour us: the short one first.
constexpr int castling_index(Color us, Move m) { return 2 * int(us) + (move_to(m) < move_from(m) ? 1 : 0); }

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
    for (int i = 0; i < 4; ++i) {
        m.keep[CASTLINGS[i].king_from] &= ~(1u << i);
        m.keep[CASTLINGS[i].rook_from] &= ~(1u << i);
    }
    return m;
}
inline constexpr RightsMask RIGHTS_MASK = make_rights_mask();

// ---- en passant ----------------------------------------------------------------
// The square of the pawn that an en passant capture by us to `to` takes:
// one rank behind `to`, as the capturing side sees it.
constexpr Square ep_victim(Color us, Square to) { return us == WHITE ? to - 8 : to + 8; }
