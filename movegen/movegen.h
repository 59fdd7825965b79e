// Legal move generation by piece group and target mask, check evasions,
// castling and the full generation. Every generator writes from list and
// returns the end; the order written is part of the search's behaviour.
#pragma once

#include "board/board.h"
#include "board/rules.h"

// Rook and bishop promotions are generated only while this is on (perft).
extern bool underpromotions;

// A move from f to t keeps a pinned piece on its pin line.
inline bool pin_ok(const Board& b, Square f, Square t) {
    return !(b.st->pinned & bit[f]) || (ray_beyond[b.king_sq[b.turn]][f] & bit[t]);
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
    return (b.st->crights & (1u << i)) && !(c.empty & b.st->occ) && !(c.safe & b.st->attacked);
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
// All legal moves of a side in check.
Move* gen_evasions(const Board& b, Move* list);
// Legal castling moves, king side first; not in check.
Move* gen_castling(const Board& b, Move* list);
// All legal moves: evasions in check, else castling, pieces, pawns.
Move* gen_moves(const Board& b, Move* list);
// How many moves gen_moves writes, mostly without writing them: perft's
// last ply, where only the number is wanted.
int count_moves(const Board& b);
