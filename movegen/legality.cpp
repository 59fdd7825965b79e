#include "movegen/legality.h"

#include "movegen/check.h"
#include "movegen/movegen.h"

// The pawn's rules, not in check: the promotion field where it reaches the
// last rank, then the step it takes.
static bool pawn_move_is_legal(const Board& b, Move m) {
    const GameState* st = b.st;
    Color us = b.turn;
    Square from = move_from(m), to = move_to(m);
    Piece capture = move_capture(m), promo = move_promotion(m);
    if (!pin_ok(b, pinned(b), from, to)) return false;
    bool promotes = promotion_rank[us] & bit[to];
    if (promotes != (promo >= KNIGHT && promo <= QUEEN)) return false;
    if (!promotes && promo != NO_PIECE) return false;

    int d = to - from, up = us == WHITE ? 8 : -8;
    bool diagonal = us == WHITE ? (d == 7 && file_of(from) != 0) || (d == 9 && file_of(from) != 7)
                                : (d == -9 && file_of(from) != 0) || (d == -7 && file_of(from) != 7);
    if (move_is_ep(m)) return to == st->ep && diagonal && !ep_opens_line(b, from, to, b.king_sq[us], ~us);
    if (diagonal) return capture != NO_PIECE;
    if (d == up) return capture == NO_PIECE;
    if (d == 2 * up)
        return capture == NO_PIECE && !(st->occ & bit[from + up]) && (start_rank[us] & bit[from]);
    return false;
}

// Any other piece, not in check: no pawn's fields, then castling, a king
// step to a safe square, or a square the piece attacks.
static bool piece_move_is_legal(const Board& b, Move m) {
    const GameState* st = b.st;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m);
    if (move_promotion(m) != NO_PIECE || move_is_ep(m)) return false;
    if (is_castling(m)) return castling_allowed(b, castling_index(b.turn, m));
    if (piece == KING) return (king_att[from] & bit[to]) && !(attacked(b) & bit[to]);
    return (piece_attacks(piece, from, st->occ) & bit[to]) && pin_ok(b, pinned(b), from, to);
}

bool move_is_legal(const Board& b, Move m) {
    Color us = b.turn, them = ~us;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m);
    const Bitboard occ = b.st->occ;

    // 1. the moving piece stands on from, and is the side to move's
    if (piece > KING || b.piece_on[from] != piece || !(b.all[us] & bit[from])) return false;
    // 2. the captured kind stands on to: nothing, or an opponent's piece
    if (b.piece_on[to] != capture) return false;
    if (capture == NO_PIECE ? (occ & bit[to]) != 0 : !(b.all[them] & bit[to])) return false;
    // 3. the check mark is the move's own
    if (gives_check(b, m) != move_check(m)) return false;
    // 4. in check, only an evasion
    if (b.st->checkers) {
        bool found = false;
        gen_evasions(b, ALL_PROMOTIONS, [&](Move e) { found |= same_move(e, m); });
        return found;
    }
    // 5. otherwise by the moving piece
    return piece == PAWN ? pawn_move_is_legal(b, m) : piece_move_is_legal(b, m);
}
