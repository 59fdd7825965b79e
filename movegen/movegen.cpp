#include "movegen/movegen.h"

#include <bit>

Move* gen_moves(const Board& b, Move* list, Promotions promotions) {
    gen_all_moves(b, promotions, [&](Move m) { *list++ = m; });
    return list;
}

int count_moves(const Board& b, Promotions promotions) {
    int n = 0;
    auto one = [&](Move) { ++n; };
    if (b.st->checkers) {
        gen_evasions(b, promotions, one);
        return n;
    }
    gen_castling(b, one);
    // a piece's moves are its reach
    Color us = b.turn;
    Bitboard targets = ~b.all[us];
    piece_reach(b, targets, true, [&](Square, Piece, Bitboard to_set) { n += std::popcount(to_set); });
    // pawns by their reach, each promotion fanning out; a pinned pawn or
    // an en passant capture, with tests of their own, by generation
    if ((b.piece_bb[us][PAWN] & pinned(b)) || b.st->ep < NO_SQUARE) {
        gen_pawn_moves(b, targets, promotions, one);
        return n;
    }
    auto [push, dbl, west, east] = pawn_reach(b);
    Bitboard promoting = promotion_rank[us];
    // two pawns may take on one square: each set counts on its own
    n += std::popcount(push & ~promoting) + std::popcount(dbl) + std::popcount(west & ~promoting) +
         std::popcount(east & ~promoting);
    n += promotions * (std::popcount(push & promoting) + std::popcount(west & promoting) +
                       std::popcount(east & promoting));
    return n;
}
