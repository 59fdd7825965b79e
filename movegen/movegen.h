// Legal move generation by piece group and target mask, check evasions,
// castling and quiet checks, and the full generation. Each generator hands
// its moves one by one to emit(m), in an order that is part of the
// search's behaviour; gen_moves writes the full generation into a list,
// and count_moves counts it.
#pragma once

#include "board/board.h"
#include "board/rules.h"

// Which promotions a generator writes: the searches try a queen and a
// knight (which gives the checks and forks a queen cannot), while the
// rules, perft and the moves an interface sends count all four. The value
// is the number of moves a pawn's step onto the last rank fans out into.
enum Promotions : int { SEARCHED_PROMOTIONS = 2, ALL_PROMOTIONS = 4 };

// A move from f to t keeps a pinned piece (of the side to move's pinned
// set) on its pin line.
inline bool pin_ok(const Board& b, Bitboard pinned, Square f, Square t) {
    return !(pinned & bit[f]) || (ray_beyond[b.king_sq[b.turn]][f] & bit[t]);
}

// Whether the side to move's en passant capture from `from` to `to` opens a
// line from a slider of colour `sliders` to the king on `king`: both pawns
// leave their squares at once, which a pin test cannot see. With our own
// king it makes the capture illegal; with theirs it gives discovered check.
inline bool ep_opens_line(const Board& b, Square from, Square to, Square king, Color sliders) {
    Bitboard o = (b.st->occ & ~bit[from] & ~bit[ep_victim(b.turn, to)]) | bit[to];
    const Bitboard* p = b.piece_bb[sliders];
    return (rook_attacks(king, o) & (p[ROOK] | p[QUEEN])) ||
           (bishop_attacks(king, o) & (p[BISHOP] | p[QUEEN]));
}

// Whether the side to move, not in check, may castle by CASTLINGS[i]: the
// right, the squares between king and rook empty, none the king crosses or
// reaches attacked.
inline bool castling_allowed(const Board& b, int i) {
    const Castling& c = CASTLINGS[i];
    return (b.st->crights & (1u << i)) && !(c.empty & b.st->occ) && !(c.safe & attacked(b));
}

// Hands out the move or moves from `from` to `to` (a pin test passed):
// promotions fan out, queen and knight first, and an en passant capture
// that would expose the king is dropped.
template <class Emit>
[[gnu::always_inline]] inline void emit_move(const Board& b, Square from, Square to, Promotions promotions,
                                             Emit& emit) {
    Piece p = b.piece_on[from], c = b.piece_on[to];
    Color us = b.turn;
    bool ep = p == PAWN && to == b.st->ep;
    if (ep && ep_opens_line(b, from, to, b.king_sq[us], ~us)) [[unlikely]]
        return;
    if (p == PAWN && (promotion_rank[us] & bit[to])) {
        emit(make_move(from, to, PAWN, c, QUEEN, false));
        emit(make_move(from, to, PAWN, c, KNIGHT, false));
        if (promotions == ALL_PROMOTIONS) {
            emit(make_move(from, to, PAWN, c, ROOK, false));
            emit(make_move(from, to, PAWN, c, BISHOP, false));
        }
        return;
    }
    emit(make_move(from, to, p, c, NO_PIECE, ep));
}

// Hands out the moves of the non-pawn piece of kind on f to the squares
// of to_set (legal ones), lowest first.
template <class Emit>
[[gnu::always_inline]] inline void emit_piece_moves(const Board& b, Square f, Piece kind, Bitboard to_set,
                                                    Emit& emit) {
    Move base = make_move(f, 0, kind, 0, NO_PIECE, false);
    while (to_set) {
        Square t = pop_lsb(to_set);
        emit(base | Move(t) << 6 | Move(b.piece_on[t]) << 15);
    }
}

// The order of the piece moves, written once: reach(f, kind, to_set) for
// each knight, each rook or queen (its rook-like lines), each bishop or
// queen (its bishop-like lines), in ascending square order within each
// group, and with_king for the king; to_set holds the legal destinations
// within targets, which must leave out the own pieces: a pinned piece's on
// its pin line (one mask per origin), the king's unattacked.
template <class Reach>
[[gnu::always_inline]] inline void piece_reach(const Board& b, Bitboard targets, bool with_king,
                                               Reach&& reach) {
    const Bitboard* own = b.piece_bb[b.turn];
    Bitboard occ = b.st->occ, pins = pinned(b);
    Square k = b.king_sq[b.turn];
    auto on_line = [&](Square f, Bitboard to_set) {
        if (pins >> f & 1) [[unlikely]]
            to_set &= ray_beyond[k][f];
        return to_set;
    };
    for (Bitboard from_set = own[KNIGHT]; from_set;) {
        Square f = pop_lsb(from_set);
        reach(f, KNIGHT, on_line(f, knight_att[f] & targets));
    }
    for (Bitboard from_set = own[ROOK] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        reach(f, b.piece_on[f], on_line(f, rook_attacks(f, occ) & targets));
    }
    for (Bitboard from_set = own[BISHOP] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        reach(f, b.piece_on[f], on_line(f, bishop_attacks(f, occ) & targets));
    }
    if (with_king) reach(k, KING, king_att[k] & targets & ~attacked(b));  // never pinned
}

// The legal moves of the knights, bishops, rooks and queens, and with_king
// of the king, to the squares in targets (which must leave out the own
// pieces).
template <class Emit>
[[gnu::always_inline]] inline void gen_piece_moves(const Board& b, Bitboard targets, bool with_king,
                                                   Emit&& emit) {
    piece_reach(b, targets, with_king,
                [&](Square f, Piece kind, Bitboard to_set) { emit_piece_moves(b, f, kind, to_set, emit); });
}

// The squares the side to move's pawns reach: by a push, a double push, a
// capture towards file a and one towards file h (the en passant square
// counts as an enemy). Pins and en passant's own test are the caller's.
struct PawnReach {
    Bitboard push, dbl, west, east;
};

inline PawnReach pawn_reach(const Board& b) {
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

// The pawn moves to the squares of the reach sets, which the caller has
// cut to its targets, by destination: a push, else a double push, else the
// captures, the pawn east of the square first. Promotions fan out and en
// passant is tested where a destination lies in special (the last rank,
// and the en passant square where the sets may hold it); a pinned pawn
// keeps to its line.
template <class Emit>
[[gnu::always_inline]] inline void emit_pawn_moves(const Board& b, const PawnReach& r, Bitboard special,
                                                   Promotions promotions, Emit& emit) {
    Color us = b.turn;
    const int up = us == WHITE ? 8 : -8;
    const int from_west_target = us == WHITE ? -7 : 9;  // origin of a capture towards file a
    const int from_east_target = us == WHITE ? -9 : 7;
    // the pin test is skipped when no pawn is pinned
    const Bitboard pins = pinned(b);
    const bool any_pinned = (b.piece_bb[us][PAWN] & pins) != 0;
    auto add = [&](Square f, Square t) __attribute__((always_inline)) {
        if (any_pinned && !pin_ok(b, pins, f, t)) return;
        if (bit[t] & special) emit_move(b, f, t, promotions, emit);
        else emit(make_move(f, t, PAWN, b.piece_on[t], NO_PIECE, false));
    };
    for (Bitboard dest = r.push | r.dbl | r.west | r.east; dest;) {
        Square t = pop_lsb(dest);
        Bitboard tb = bit[t];
        if (r.push & tb) {
            add(t - up, t);
        } else if (r.dbl & tb) {
            add(t - 2 * up, t);
        } else {
            if (r.west & tb) add(t + from_west_target, t);
            if (r.east & tb) add(t + from_east_target, t);
        }
    }
}

// The legal pawn moves to the squares in targets: pushes and double pushes
// to empty ones, captures to enemy ones, en passant when the en passant
// square is among them.
template <class Emit>
[[gnu::always_inline]] inline void gen_pawn_moves(const Board& b, Bitboard targets, Promotions promotions,
                                                  Emit&& emit) {
    PawnReach r = pawn_reach(b);
    r.push &= targets;
    r.dbl &= targets;
    r.west &= targets;
    r.east &= targets;
    Bitboard special = promotion_rank[b.turn] | (b.st->ep < NO_SQUARE ? bit[b.st->ep] : 0);
    emit_pawn_moves(b, r, special, promotions, emit);
}

// The legal captures and promotions of the side to move, not in check:
// the piece moves to the enemy's pieces, then the pawn moves to those and
// to the last rank (so without en passant: its square is empty), as
// gen_piece_moves and gen_pawn_moves give them with those targets. The
// searches' tactical moves.
template <class Emit>
[[gnu::always_inline]] inline void gen_captures(const Board& b, Promotions promotions, Emit&& emit) {
    Color us = b.turn;
    Bitboard theirs = b.all[~us], occ = b.st->occ, pawns = b.piece_bb[us][PAWN];
    gen_piece_moves(b, theirs, true, emit);
    PawnReach r;
    if (us == WHITE) {
        r.push = (pawns << 8) & ~occ & promotion_rank[WHITE];
        r.west = ((pawns & ~file_bb[0]) << 7) & theirs;
        r.east = ((pawns & ~file_bb[7]) << 9) & theirs;
    } else {
        r.push = (pawns >> 8) & ~occ & promotion_rank[BLACK];
        r.west = ((pawns & ~file_bb[0]) >> 9) & theirs;
        r.east = ((pawns & ~file_bb[7]) >> 7) & theirs;
    }
    r.dbl = 0;
    emit_pawn_moves(b, r, promotion_rank[us], promotions, emit);
}

// All legal moves of a side in check: king moves by destination, then for
// a single check the captures of the checker and the interpositions.
template <class Emit>
inline void gen_evasions(const Board& b, Promotions promotions, Emit&& emit) {
    Color us = b.turn;
    Square k = b.king_sq[us];
    Bitboard checkers = b.st->checkers;
    Square c = lsb_index(checkers);
    Piece checker_kind = b.piece_on[c];

    // the squares behind the king on a checking line are not attacked while
    // the king blocks them
    Bitboard escapes = king_att[k] & ~b.all[us] & ~attacked(b);
    for (Bitboard sliders = checkers; sliders;) {
        Square s = pop_lsb(sliders);
        Piece kind = b.piece_on[s];
        if (kind == BISHOP || kind == ROOK || kind == QUEEN) escapes &= ~ray_beyond[s][k];
    }
    emit_piece_moves(b, k, KING, escapes, emit);
    if (checkers & (checkers - 1)) return;

    Bitboard t =
        checker_kind == BISHOP || checker_kind == ROOK || checker_kind == QUEEN ? between[k][c] : bit[c];
    gen_piece_moves(b, t, false, emit);
    // the pawn that checks after its double step may be taken en passant
    if (checker_kind == PAWN && b.st->ep < NO_SQUARE) t |= bit[b.st->ep];
    gen_pawn_moves(b, t, promotions, emit);
}

// The legal castling moves, king side first; not in check.
template <class Emit>
inline void gen_castling(const Board& b, Emit&& emit) {
    for (int i = 2 * b.turn; i < 2 * b.turn + 2; ++i)
        if (castling_allowed(b, i))
            emit(make_move(CASTLINGS[i].king_from, CASTLINGS[i].king_to, KING, NO_PIECE, NO_PIECE, false));
}

// All legal moves: evasions in check, else castling, pieces, pawns.
template <class Emit>
inline void gen_all_moves(const Board& b, Promotions promotions, Emit&& emit) {
    if (b.st->checkers) return gen_evasions(b, promotions, emit);
    Bitboard targets = ~b.all[b.turn];
    gen_castling(b, emit);
    gen_piece_moves(b, targets, true, emit);
    gen_pawn_moves(b, targets, promotions, emit);
}

// gen_all_moves written from list on; returns the end.
Move* gen_moves(const Board& b, Move* list, Promotions promotions);
// How many moves gen_moves writes, mostly without writing them: perft's
// last ply, where only the number is wanted.
int count_moves(const Board& b, Promotions promotions);
