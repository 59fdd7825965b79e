// Legal move generation by piece group and target mask, check evasions,
// castling and the full generation. Every generator writes from list and
// returns the end; the order written is part of the search's behaviour.
#pragma once

#include "board/board.h"
#include "board/rules.h"

// Rook and bishop promotions are generated only while this is on (perft).
extern bool underpromotions;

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

// Writes the move or moves from f to t: promotions fan out, and an en
// passant capture that would expose the king is dropped.
inline Move* emit_move(const Board& b, Square from, Square to, Move* list) {
    Piece p = b.piece_on[from], c = b.piece_on[to];
    Color us = b.turn;
    bool ep = p == PAWN && to == b.st->ep;
    if (ep && ep_opens_line(b, from, to, b.king_sq[us], ~us)) [[unlikely]]
        return list;
    if (p == PAWN && (promotion_rank[us] & bit[to])) {
        *list++ = make_move(from, to, PAWN, c, QUEEN, false);
        *list++ = make_move(from, to, PAWN, c, KNIGHT, false);
        if (underpromotions) {
            *list++ = make_move(from, to, PAWN, c, ROOK, false);
            *list++ = make_move(from, to, PAWN, c, BISHOP, false);
        }
        return list;
    }
    *list++ = make_move(from, to, p, c, NO_PIECE, ep);
    return list;
}

// The legal moves of the knights, bishops, rooks and queens, and with_king
// of the king (never onto an attacked square), to the squares in targets:
// targets picks the destinations and must leave out the own pieces.
Move* gen_piece_moves(const Board& b, Bitboard targets, Move* list, bool with_king);
// The legal pawn moves to the squares in targets: pushes and double pushes
// to empty ones, captures to enemy ones, en passant when the en passant
// square is among them; promotions fan out.
Move* gen_pawn_moves(const Board& b, Bitboard targets, Move* list);
// The moves of one non-pawn piece from f to the squares in to_set, to emit.
template <class Emit>
[[gnu::always_inline]] inline void emit_piece_moves_to(const Board& b, Bitboard pinned, Square f, Piece kind,
                                                       Bitboard to_set, Emit& emit) {
    if (pinned >> f & 1) [[unlikely]]
        to_set &= ray_beyond[b.king_sq[b.turn]][f];
    Move base = make_move(f, 0, kind, 0, NO_PIECE, false);
    while (to_set) {
        Square t = pop_lsb(to_set);
        emit(base | Move(t) << 6 | Move(b.piece_on[t]) << 15);
    }
}

// gen_captures' moves of the pawn on f to t, promotions fanned out.
template <class Emit>
[[gnu::always_inline]] inline void emit_pawn_captures(const Board& b, Bitboard pinned, Square f, Square t,
                                                      bool pins, Emit& emit) {
    if (pins && !pin_ok(b, pinned, f, t)) return;
    Piece c = b.piece_on[t];
    if (promotion_rank[b.turn] & bit[t]) {
        emit(make_move(f, t, PAWN, c, QUEEN, false));
        emit(make_move(f, t, PAWN, c, KNIGHT, false));
        if (underpromotions) {
            emit(make_move(f, t, PAWN, c, ROOK, false));
            emit(make_move(f, t, PAWN, c, BISHOP, false));
        }
    } else {
        emit(make_move(f, t, PAWN, c, NO_PIECE, false));
    }
}

// gen_piece_moves with each move handed to emit(m) as it is found, in the
// same order.
template <class Emit>
[[gnu::always_inline]] inline void gen_piece_moves_to(const Board& b, Bitboard targets, bool with_king,
                                                      Emit&& emit) {
    const Bitboard* own = b.piece_bb[b.turn];
    Bitboard occ = b.st->occ, pins = pinned(b);
    for (Bitboard from_set = own[KNIGHT]; from_set;) {
        Square f = pop_lsb(from_set);
        emit_piece_moves_to(b, pins, f, KNIGHT, knight_att[f] & targets, emit);
    }
    for (Bitboard from_set = own[ROOK] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        emit_piece_moves_to(b, pins, f, b.piece_on[f], rook_attacks(f, occ) & targets, emit);
    }
    for (Bitboard from_set = own[BISHOP] | own[QUEEN]; from_set;) {
        Square f = pop_lsb(from_set);
        emit_piece_moves_to(b, pins, f, b.piece_on[f], bishop_attacks(f, occ) & targets, emit);
    }
    if (with_king) {
        Square k = b.king_sq[b.turn];
        emit_piece_moves_to(b, 0, k, KING, king_att[k] & targets & ~attacked(b), emit);  // never pinned
    }
}

// The legal captures and promotions of the side to move, not in check, in
// the order gen_piece_moves(b, theirs, list, true) and then
// gen_pawn_moves(b, (theirs | promotion rank) & ~own, ...) write them, so
// without en passant. Each move goes to emit(m) as it is found: a caller
// that scores the moves then needs no list to read back.
template <class Emit>
[[gnu::always_inline]] inline void gen_captures(const Board& b, Emit&& emit) {
    Color us = b.turn;
    const Bitboard* own = b.piece_bb[us];
    Bitboard theirs = b.all[~us], occ = b.st->occ;
    gen_piece_moves_to(b, theirs, true, emit);

    // pawns by destination, as gen_pawn_moves takes them: a push (to the
    // last rank) or else the capture towards file a before the one towards h
    Bitboard pawns = own[PAWN], push, west, east;
    if (us == WHITE) {
        push = (pawns << 8) & ~occ & promotion_rank[WHITE];
        west = ((pawns & ~file_bb[0]) << 7) & theirs;
        east = ((pawns & ~file_bb[7]) << 9) & theirs;
    } else {
        push = (pawns >> 8) & ~occ & promotion_rank[BLACK];
        west = ((pawns & ~file_bb[0]) >> 9) & theirs;
        east = ((pawns & ~file_bb[7]) >> 7) & theirs;
    }
    const int up = us == WHITE ? 8 : -8;
    const int from_west_target = us == WHITE ? -7 : 9;
    const int from_east_target = us == WHITE ? -9 : 7;
    const Bitboard pinned_pieces = pinned(b);
    const bool pins = (pawns & pinned_pieces) != 0;
    for (Bitboard dest = push | west | east; dest;) {
        Square t = pop_lsb(dest);
        Bitboard tb = bit[t];
        if (push & tb) {
            emit_pawn_captures(b, pinned_pieces, t - up, t, pins, emit);
        } else {
            if (west & tb) emit_pawn_captures(b, pinned_pieces, t + from_west_target, t, pins, emit);
            if (east & tb) emit_pawn_captures(b, pinned_pieces, t + from_east_target, t, pins, emit);
        }
    }
}
// All legal moves of a side in check.
Move* gen_evasions(const Board& b, Move* list);
// Legal castling moves, king side first; not in check.
Move* gen_castling(const Board& b, Move* list);
// All legal moves: evasions in check, else castling, pieces, pawns.
Move* gen_moves(const Board& b, Move* list);
// How many moves gen_moves writes, mostly without writing them: perft's
// last ply, where only the number is wanted.
int count_moves(const Board& b);
