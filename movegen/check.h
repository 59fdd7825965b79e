// Whether a legal, not yet played move gives check, and of which kind, and
// the quiet moves that do.
#pragma once

#include "board/board.h"
#include "movegen/movegen.h"

// The squares from which each kind of piece of the side to move would
// attack the enemy king, [kind] with the king's own entry empty. A slider
// on t attacks the king exactly when one on the king's square attacks t,
// so one lookup per line serves every move of a node.
struct CheckSquares {
    Bitboard by_kind[6];
    Bitboard dcheckers;  // the side to move's discovery candidates
};

// The node's check squares, for gives_check over its moves.
inline CheckSquares check_squares(const Board& b) {
    Color us = b.turn;
    Square e = b.king_sq[~us];
    Bitboard occ = b.st->occ;
    CheckSquares cs;
    cs.by_kind[PAWN] = pawn_att[~us][e];
    cs.by_kind[KNIGHT] = knight_att[e];
    cs.by_kind[BISHOP] = bishop_attacks(e, occ);
    cs.by_kind[ROOK] = rook_attacks(e, occ);
    cs.by_kind[QUEEN] = cs.by_kind[BISHOP] | cs.by_kind[ROOK];
    cs.by_kind[KING] = 0;
    cs.dcheckers = dcheckers(b);
    return cs;
}

// CHECK_NONE, CHECK_DIRECT or CHECK_DISCOVERED, with the node's check
// squares. The common case (a quiet piece move that is no discovery
// candidate) costs two membership tests.
inline int gives_check(const Board& b, Move m, const CheckSquares& cs) {
    Square f = move_from(m), t = move_to(m);
    Piece p = move_piece(m), r = move_promotion(m);
    // the common case first: no candidate, no king (castling), no en
    // passant, no promotion (the flag and the field: bits 18 to 21)
    if (!(cs.dcheckers >> f & 1) && p != KING && (m >> 18 & 15) == NO_PIECE) [[likely]]
        return (cs.by_kind[p] >> t & 1) ? CHECK_DIRECT : CHECK_NONE;
    Color us = b.turn;
    Square e = b.king_sq[~us];
    Bitboard occ = b.st->occ;
    const Bitboard* own = b.piece_bb[us];
    bool discovers = (cs.dcheckers & bit[f]) && !(ray_beyond[e][f] & bit[t]);

    if (is_castling(m)) [[unlikely]] {
        Square rook_to = CASTLINGS[castling_index(us, m)].rook_to;
        if (rook_attacks(e, occ & ~bit[f]) & ((own[ROOK] | own[QUEEN]) | bit[rook_to])) return CHECK_DIRECT;
        return discovers ? CHECK_DISCOVERED : CHECK_NONE;
    }
    if (move_is_ep(m)) [[unlikely]] {
        if (ep_opens_line(b, f, t, e, us) || discovers) return CHECK_DISCOVERED;
        return (pawn_att[us][t] & bit[e]) ? CHECK_DIRECT : CHECK_NONE;
    }
    if (r != NO_PIECE) [[unlikely]] {
        if (piece_attacks(r, t, occ & ~bit[f]) & bit[e]) return CHECK_DIRECT;
        return discovers ? CHECK_DISCOVERED : CHECK_NONE;
    }
    if (discovers) return CHECK_DISCOVERED;
    return (cs.by_kind[p] & bit[t]) ? CHECK_DIRECT : CHECK_NONE;
}

// The same for a single move.
inline int gives_check(const Board& b, Move m) { return gives_check(b, m, check_squares(b)); }

// Quiet moves of knights, bishops, rooks and queens that give check, by
// kind in that order, with the node's check squares: a discovery candidate
// checks by any move off its line to the king.
template <class Emit>
inline void gen_quiet_checks(const Board& b, const CheckSquares& cs, Emit&& emit) {
    Color us = b.turn;
    Square e = b.king_sq[~us];
    Bitboard occ = b.st->occ, pins = pinned(b);
    for (int k = KNIGHT; k <= QUEEN; ++k) {
        for (Bitboard pieces = b.piece_bb[us][k]; pieces;) {
            Square f = pop_lsb(pieces);
            Bitboard c = cs.by_kind[k];
            if (cs.dcheckers & bit[f]) c |= ~ray_beyond[e][f];
            for (Bitboard to = piece_attacks(k, f, occ) & c & ~occ; to;) {
                Square t = pop_lsb(to);
                if (pin_ok(b, pins, f, t)) emit(make_move(f, t, k, NO_PIECE, NO_PIECE, false));
            }
        }
    }
}
