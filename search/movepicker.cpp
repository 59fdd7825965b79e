#include "search/movepicker.h"

#include <cassert>

#include "eval/psq.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "search/tuning.h"

int see_estimate(const Board& b, Move m) {
    int a = piece_value[OPENING][move_piece(m)];
    Piece promo = move_promotion(m);
    int v = promo == NO_PIECE ? piece_value[OPENING][move_capture(m)]
                              : piece_value[OPENING][promo] - PROMOTED_PAWN;
    return a < v ? v - a : see(b, move_from(m), move_to(m));
}

Move* gen_quiet_checks(const Board& b, Move* list) {
    Color us = b.turn;
    Square e = b.king_sq[~us];
    Bitboard occ = b.st->occ;
    const CheckSquares cs = check_squares(b);
    for (int k = KNIGHT; k <= QUEEN; ++k) {
        Bitboard checks = cs.by_kind[k];
        for (Bitboard pieces = b.piece_bb[us][k]; pieces;) {
            Square f = pop_lsb(pieces);
            Bitboard c = checks;
            if (b.st->dcheckers & bit[f]) c |= ~ray_beyond[e][f];
            for (Bitboard to = piece_attacks(k, f, occ) & c & ~occ; to;) {
                Square t = pop_lsb(to);
                if (pin_ok(b, f, t)) list = emit_move(b, f, t, list);
            }
        }
    }
    return list;
}

void picker_init(const Board& b, MovePicker& p, PickMode mode, const SearchStack* record,
                 const History& history) {
    Move list[MAX_MOVES];
    Move* end;
    Color us = b.turn;
    Bitboard own = b.all[us], theirs = b.all[~us];
    if (b.st->checkers) {
        end = gen_evasions(b, list);
    } else if (mode == PICK_ALL) {
        end = gen_piece_moves(b, ~own, list, true);
        end = gen_pawn_moves(b, ~own, end);
        end = gen_castling(b, end);
    } else {
        end = gen_piece_moves(b, theirs, list, true);
        end = gen_pawn_moves(b, (theirs | promotion_rank[us]) & ~own, end);
        if (mode == PICK_CHECKS) {
            end = gen_castling(b, end);
            end = gen_quiet_checks(b, end);
        }
    }

    p.cursor = 0;
    p.size = int32_t(end - list);
    p.prepared = false;
    p.checks_known = false;
    for (int i = 0; i < p.size; ++i) {
        Move m = list[i];
        ScoredMove& s = p.moves[i];
        s.move = m;
        s.see = SEE_UNKNOWN;
        if (same_move(m, record->tt_move)) {
            s.priority = PRIORITY_HASH_MOVE;
        } else if (!move_is_quiet(m)) {
            s.see = see_estimate(b, m);
            s.priority = PRIORITY_PER_SEE * s.see;
        } else if (same_move(m, record->killer[0])) {
            s.priority = PRIORITY_KILLER_1;
        } else if (same_move(m, record->killer[1])) {
            s.priority = PRIORITY_KILLER_2;
        } else {
            s.priority = history[us][move_piece(m)][move_to(m)];
        }
    }
}

// Brings the entry to hand out next to slot c. The selection swaps slot c
// with every later entry of a strictly higher priority than it holds by
// then. Those slots are found first, without a branch per entry (which way
// each goes cannot be predicted); then the entries move along them as the
// swaps would have moved them.
static void select_next(MovePicker& p, int c) {
    ScoredMove* found[MAX_MOVES];
    size_t k = 0;
    int32_t best = p.moves[c].priority;
    for (ScoredMove *e = p.moves + c + 1, *end = p.moves + p.size; e != end; ++e) {
        int32_t v = e->priority;
        bool higher = v > best;
        found[k] = e;
        k += higher;
        best = higher ? v : best;
    }
    if (k) {
        ScoredMove carried = p.moves[c];
        for (size_t i = 0; i < k; ++i) {
            ScoredMove t = *found[i];
            *found[i] = carried;
            carried = t;
        }
        p.moves[c] = carried;
    }
}

Move picker_prepare(MovePicker& p) {
    assert(p.cursor < p.size);
    if (!p.prepared) select_next(p, p.cursor);
    p.prepared = true;
    return p.moves[p.cursor].move;
}

ScoredMove& picker_next(const Board& b, MovePicker& p) {
    assert(p.cursor < p.size);
    int c = p.cursor;
    if (!p.prepared) select_next(p, c);
    p.prepared = false;
    if (!p.checks_known) {
        p.checks = check_squares(b);
        p.checks_known = true;
    }
    ScoredMove& s = p.moves[c];
    s.move = with_check(s.move, gives_check(b, s.move, p.checks));
    ++p.cursor;
    return s;
}
