#include "movegen/movegen.h"

#include <bit>

bool underpromotions = false;

// The moves of one non-pawn piece from f to the squares in to_set. A
// pinned piece keeps to its line; the pin test of each move is folded into
// one mask per origin, and a piece move needs none of emit_move's pawn cases.
static inline Move* emit_piece_moves(const Board& b, Bitboard pinned, Square f, Piece kind, Bitboard to_set,
                                     Move* list) {
    if (pinned >> f & 1) [[unlikely]]
        to_set &= ray_beyond[b.king_sq[b.turn]][f];
    Move base = make_move(f, 0, kind, 0, NO_PIECE, false);
    while (to_set) {
        Square t = pop_lsb(to_set);
        *list++ = base | Move(t) << 6 | Move(b.piece_on[t]) << 15;
    }
    return list;
}

Move* gen_piece_moves(const Board& b, Bitboard targets, Move* list, bool with_king) {
    Color us = b.turn;
    const Bitboard* own = b.piece_bb[us];
    Bitboard occ = b.st->occ, pinned = ::pinned(b);

    for (Bitboard from_set = own[KNIGHT]; from_set;) {
        Square f = pop_lsb(from_set);
        list = emit_piece_moves(b, pinned, f, KNIGHT, knight_att[f] & targets, list);
    }
    for (Bitboard from_set = own[ROOK] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        list = emit_piece_moves(b, pinned, f, b.piece_on[f], rook_attacks(f, occ) & targets, list);
    }
    for (Bitboard from_set = own[BISHOP] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        list = emit_piece_moves(b, pinned, f, b.piece_on[f], bishop_attacks(f, occ) & targets, list);
    }
    if (with_king) {
        // the king is never pinned
        Square k = b.king_sq[us];
        list = emit_piece_moves(b, 0, k, KING, king_att[k] & targets & ~attacked(b), list);
    }
    return list;
}

// The squares the side to move's pawns reach: by a push, a double push, a
// capture towards file a and one towards file h (the en passant square
// counts as an enemy). Pins and en passant's own test are the caller's.
struct PawnReach {
    Bitboard push, dbl, west, east;
};

static inline PawnReach pawn_reach(const Board& b) {
    Color us = b.turn;
    Bitboard pawns = b.piece_bb[us][PAWN];
    Bitboard occ = b.st->occ;
    Bitboard enemies = b.all[~us] | (b.st->ep < NO_SQUARE ? bit[b.st->ep] : 0);
    PawnReach r;
    if (us == WHITE) {
        r.push = (pawns << 8) & ~occ;
        r.dbl = ((((pawns & start_rank[WHITE]) << 8) & ~occ) << 8) & ~occ;
        r.west = ((pawns & ~file_bb[0]) << 7) & enemies;
        r.east = ((pawns & ~file_bb[7]) << 9) & enemies;
    } else {
        r.push = (pawns >> 8) & ~occ;
        r.dbl = ((((pawns & start_rank[BLACK]) >> 8) & ~occ) >> 8) & ~occ;
        r.west = ((pawns & ~file_bb[0]) >> 9) & enemies;
        r.east = ((pawns & ~file_bb[7]) >> 7) & enemies;
    }
    return r;
}

Move* gen_pawn_moves(const Board& b, Bitboard targets, Move* list) {
    Color us = b.turn;
    Bitboard pawns = b.piece_bb[us][PAWN];
    auto [push, dbl, west, east] = pawn_reach(b);
    const int up = us == WHITE ? 8 : -8;
    const int from_west_target = us == WHITE ? -7 : 9;  // origin of a capture towards file a
    const int from_east_target = us == WHITE ? -9 : 7;
    // Promotions and en passant go through emit_move; every other pawn move
    // is written here, and the pin test is skipped when no pawn is pinned.
    const Bitboard special = promotion_rank[us] | (b.st->ep < NO_SQUARE ? bit[b.st->ep] : 0);
    const Bitboard pinned_pieces = pinned(b);
    const bool pins = (pawns & pinned_pieces) != 0;
    auto add = [&](Square f, Square t) {
        if (pins && !pin_ok(b, pinned_pieces, f, t)) return;
        if (bit[t] & special) list = emit_move(b, f, t, list);
        else *list++ = make_move(f, t, PAWN, b.piece_on[t], NO_PIECE, false);
    };
    for (Bitboard dest = targets & (push | dbl | west | east); dest;) {
        Square t = pop_lsb(dest);
        Bitboard tb = bit[t];
        if (push & tb) {
            add(t - up, t);
        } else if (dbl & tb) {
            add(t - 2 * up, t);
        } else {
            if (west & tb) add(t + from_west_target, t);
            if (east & tb) add(t + from_east_target, t);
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

    Bitboard escapes = king_att[k] & ~b.all[us] & ~attacked(b);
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
    for (int i = 2 * b.turn; i < 2 * b.turn + 2; ++i)
        if (castling_allowed(b, i))
            *list++ =
                make_move(CASTLINGS[i].king_from, CASTLINGS[i].king_to, KING, NO_PIECE, NO_PIECE, false);
    return list;
}

Move* gen_moves(const Board& b, Move* list) {
    if (b.st->checkers) return gen_evasions(b, list);
    Bitboard targets = ~b.all[b.turn];
    list = gen_castling(b, list);
    list = gen_piece_moves(b, targets, list, true);
    return gen_pawn_moves(b, targets, list);
}

int count_moves(const Board& b) {
    Move list[MAX_MOVES];
    if (b.st->checkers) return int(gen_evasions(b, list) - list);
    Color us = b.turn;
    const Bitboard* own = b.piece_bb[us];
    Bitboard targets = ~b.all[us], occ = b.st->occ, pinned = ::pinned(b);
    Square k = b.king_sq[us];
    int n = int(gen_castling(b, list) - list);
    // a piece's moves are its targets, a pinned one's those on its line
    auto reach = [&](Square f, Bitboard to_set) {
        if (pinned & bit[f]) to_set &= ray_beyond[k][f];
        return std::popcount(to_set);
    };
    for (Bitboard from_set = own[KNIGHT]; from_set;) {
        Square f = pop_lsb(from_set);
        n += reach(f, knight_att[f] & targets);
    }
    for (Bitboard from_set = own[ROOK] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        n += reach(f, rook_attacks(f, occ) & targets);
    }
    for (Bitboard from_set = own[BISHOP] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        n += reach(f, bishop_attacks(f, occ) & targets);
    }
    n += std::popcount(king_att[k] & targets & ~attacked(b));
    // pawns by their reach, each promotion fanning out; a pinned pawn or
    // an en passant capture, with tests of their own, by generation
    if ((own[PAWN] & pinned) || b.st->ep < NO_SQUARE) return n + int(gen_pawn_moves(b, targets, list) - list);
    auto [push, dbl, west, east] = pawn_reach(b);
    Bitboard promoting = promotion_rank[us];
    int fan = underpromotions ? 4 : 2;
    // two pawns may take on one square: each set counts on its own
    n += std::popcount(push & ~promoting) + std::popcount(dbl) + std::popcount(west & ~promoting) +
         std::popcount(east & ~promoting);
    n += fan * (std::popcount(push & promoting) + std::popcount(west & promoting) +
                std::popcount(east & promoting));
    return n;
}
