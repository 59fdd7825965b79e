#include "movegen/movegen.h"

#include <bit>

bool rank_stays_shut(const Board& b, const Castling& c) {
    const Bitboard* theirs = b.piece_bb[~b.turn];
    return !(rook_attacks(c.king_to, b.st->occ ^ bit[c.rook_from]) & (theirs[ROOK] | theirs[QUEEN]));
}

Move* gen_moves(const Board& b, Move* list, Promotions promotions) {
    gen_all_moves(b, promotions, [&](Move m) { *list++ = m; });
    return list;
}
