#include "movegen/movegen.h"

bool underpromotions = false;

Move* gen_piece_moves(const Board& b, Bitboard targets, Move* list, bool with_king) {
    Color us = b.turn;
    const Bitboard* own = b.piece_bb[us];
    Bitboard occ = b.st->occ;

    for (Bitboard from_set = own[KNIGHT]; from_set;) {
        Square f = pop_lsb(from_set);
        for (Bitboard to_set = knight_att[f] & targets; to_set;) {
            Square t = pop_lsb(to_set);
            if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
        }
    }
    for (Bitboard from_set = own[ROOK] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        for (Bitboard to_set = rook_attacks(f, occ) & targets; to_set;) {
            Square t = pop_lsb(to_set);
            if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
        }
    }
    for (Bitboard from_set = own[BISHOP] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        for (Bitboard to_set = bishop_attacks(f, occ) & targets; to_set;) {
            Square t = pop_lsb(to_set);
            if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
        }
    }
    if (with_king) {
        Square k = b.king_sq[us];
        for (Bitboard to_set = king_att[k] & targets & ~b.st->attacked; to_set;)
            list = emit_move(b, k, pop_lsb(to_set), list);
    }
    return list;
}

Move* gen_pawn_moves(const Board& b, Bitboard targets, Move* list) {
    Color us = b.turn;
    Bitboard pawns = b.piece_bb[us][PAWN];
    Bitboard occ = b.st->occ;
    Bitboard enemies = b.all[~us] | (b.st->ep < NO_SQUARE ? bit[b.st->ep] : 0);
    Bitboard push, dbl, west, east;
    if (us == WHITE) {
        push = (pawns << 8) & ~occ;
        dbl = ((((pawns & start_rank[WHITE]) << 8) & ~occ) << 8) & ~occ;
        west = ((pawns & ~file_bb[0]) << 7) & enemies;
        east = ((pawns & ~file_bb[7]) << 9) & enemies;
    } else {
        push = (pawns >> 8) & ~occ;
        dbl = ((((pawns & start_rank[BLACK]) >> 8) & ~occ) >> 8) & ~occ;
        west = ((pawns & ~file_bb[0]) >> 9) & enemies;
        east = ((pawns & ~file_bb[7]) >> 7) & enemies;
    }
    const int up = us == WHITE ? 8 : -8;
    const int from_west_target = us == WHITE ? -7 : 9;  // origin of a capture towards file a
    const int from_east_target = us == WHITE ? -9 : 7;
    for (Bitboard dest = targets & (push | dbl | west | east); dest;) {
        Square t = pop_lsb(dest);
        Bitboard tb = bit[t];
        if (push & tb) {
            Square f = t - up;
            if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
        } else if (dbl & tb) {
            Square f = t - 2 * up;
            if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
        } else {
            if (west & tb) {
                Square f = t + from_west_target;
                if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
            }
            if (east & tb) {
                Square f = t + from_east_target;
                if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
            }
        }
    }
    return list;
}

Move* gen_evasions(const Board& b, Move* list) {
    Color us = b.turn;
    Square k = b.king_sq[us];
    Bitboard checkers = b.st->checkers;
    Square c = lsb_index(checkers);
    Piece checker_kind = b.piece_on[c];

    Bitboard escapes = king_att[k] & ~b.all[us] & ~b.st->attacked;
    for (Bitboard sliders = checkers; sliders;) {
        Square s = pop_lsb(sliders);
        Piece kind = b.piece_on[s];
        if (kind == BISHOP || kind == ROOK || kind == QUEEN) escapes &= ~ray_beyond[s][k];
    }
    while (escapes) list = emit_move(b, k, pop_lsb(escapes), list);

    if (checkers & (checkers - 1)) return list;

    if (checker_kind == BISHOP || checker_kind == ROOK || checker_kind == QUEEN) {
        Bitboard t = between[k][c];
        list = gen_piece_moves(b, t, list, false);
        return gen_pawn_moves(b, t, list);
    }
    Bitboard t = bit[c];
    list = gen_piece_moves(b, t, list, false);
    if (checker_kind == PAWN && b.st->ep < NO_SQUARE) t |= bit[b.st->ep];
    return gen_pawn_moves(b, t, list);
}

Move* gen_castling(const Board& b, Move* list) {
    Color us = b.turn;
    Square k = b.king_sq[us];
    Bitboard occ = b.st->occ, attacked = b.st->attacked;
    uint32_t rights = b.st->crights >> (2 * us);
    if ((rights & 1) && !((bit[k + 1] | bit[k + 2]) & (attacked | occ)))
        *list++ = make_move(k, k + 2, KING, NO_PIECE, NO_PIECE, false);
    if ((rights & 2) && !((bit[k - 1] | bit[k - 2]) & attacked) &&
        !((bit[k - 1] | bit[k - 2] | bit[k - 3]) & occ))
        *list++ = make_move(k, k - 2, KING, NO_PIECE, NO_PIECE, false);
    return list;
}

Move* gen_moves(const Board& b, Move* list) {
    if (b.st->checkers) return gen_evasions(b, list);
    Bitboard targets = ~b.all[b.turn];
    list = gen_castling(b, list);
    list = gen_piece_moves(b, targets, list, true);
    return gen_pawn_moves(b, targets, list);
}
