// Whether a legal, not yet played move gives check, and of which kind.
#pragma once

#include "board/board.h"

// CHECK_NONE, CHECK_DIRECT or CHECK_DISCOVERED. The common case (a quiet
// piece move that is no discovery candidate) costs one membership test and
// one attack lookup, so this is inline: the picker calls it for every move
// it hands out.
inline int gives_check(const Board& b, Move m) {
    Square f = move_from(m), t = move_to(m);
    Piece p = move_piece(m), r = move_promotion(m);
    Color us = b.turn;
    Square e = b.king_sq[~us];
    Bitboard occ = b.st->occ;
    const Bitboard* own = b.piece_bb[us];
    bool discovers = (b.st->dcheckers & bit[f]) && !(ray_beyond[e][f] & bit[t]);

    if (p == KING && (file_of(f) - file_of(t) == 2 || file_of(t) - file_of(f) == 2)) [[unlikely]] {
        Square rook_to = file_of(t) == file_of(f) + 2 ? t - 1 : t + 1;
        if (rook_attacks(e, occ & ~bit[f]) & ((own[ROOK] | own[QUEEN]) | bit[rook_to]))
            return CHECK_DIRECT;
        return discovers ? CHECK_DISCOVERED : CHECK_NONE;
    }
    if (move_is_ep(m)) [[unlikely]] {
        Square x = us == WHITE ? t - 8 : t + 8;
        Bitboard o = (occ & ~bit[f] & ~bit[x]) | bit[t];
        if ((rook_attacks(e, o) & (own[ROOK] | own[QUEEN])) ||
            (bishop_attacks(e, o) & (own[BISHOP] | own[QUEEN])))
            return CHECK_DISCOVERED;
        if (discovers) return CHECK_DISCOVERED;
        return (pawn_att[us][t] & bit[e]) ? CHECK_DIRECT : CHECK_NONE;
    }
    if (r != NO_PIECE) [[unlikely]] {
        if (piece_attacks(r, t, occ & ~bit[f]) & bit[e]) return CHECK_DIRECT;
        return discovers ? CHECK_DISCOVERED : CHECK_NONE;
    }
    if (discovers) return CHECK_DISCOVERED;
    Bitboard a = p == PAWN ? pawn_att[us][t] : piece_attacks(p, t, occ);
    return (a & bit[e]) ? CHECK_DIRECT : CHECK_NONE;
}
