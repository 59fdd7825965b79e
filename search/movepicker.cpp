#include "search/movepicker.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "board/psq.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "search/records_avx2.h"
#include "search/tuning.h"

// What a move's capture and promotion fields (6 bits) win before any
// exchange: the piece taken, or the piece promoted to less the pawn.
static constexpr std::array<int, 64> capture_gains() {
    std::array<int, 64> t{};
    for (int capture = 0; capture < 8; ++capture)
        for (int promo = 0; promo < 8; ++promo) {
            int c = capture < 7 ? capture : NO_PIECE, q = promo < 7 ? promo : NO_PIECE;
            t[capture | promo << 3] =
                q == NO_PIECE ? piece_value[OPENING][c] : piece_value[OPENING][q] - PROMOTED_PAWN;
        }
    return t;
}
static constexpr std::array<int, 64> CAPTURE_GAIN = capture_gains();

// The most an exchange can win by the move's capture, promotion and en
// passant fields (7 bits): what it takes, and the promotion's bonus.
static constexpr std::array<int, 128> see_bounds() {
    std::array<int, 128> t{};
    for (int fields = 0; fields < 128; ++fields) {
        int capture = fields & 7, promo = fields >> 3 & 7;
        bool ep = fields >> 6;
        t[fields] = see_value[ep            ? PAWN
                              : capture < 7 ? capture
                                            : NO_PIECE] +
                    (promo != NO_PIECE ? SEE_PROMOTION_BONUS : 0);
    }
    return t;
}
static constexpr std::array<int, 128> SEE_BOUND = see_bounds();

int see_estimate(const Board& b, Move m) {
    int mover = piece_value[OPENING][move_piece(m)];
    Piece promo = move_promotion(m);
    int gain = promo == NO_PIECE ? piece_value[OPENING][move_capture(m)]
                                 : piece_value[OPENING][promo] - PROMOTED_PAWN;
    return mover < gain ? gain - mover : see(b, move_from(m), move_to(m));
}

// The pawn moves to targets and then castling (which comes last here,
// unlike the full generation), written from list on.
[[gnu::noinline]] static Move* list_pawn_moves_and_castling(const Board& b, Bitboard targets, Move* list) {
    auto write = [&](Move m) { *list++ = m; };
    gen_pawn_moves(b, targets, SEARCHED_PROMOTIONS, write);
    gen_castling(b, write);
    return list;
}

// Castling and the quiet checks, written from list on.
[[gnu::noinline]] static Move* list_castling_and_quiet_checks(const Board& b, const CheckSquares& cs,
                                                              Move* list) {
    auto write = [&](Move m) { *list++ = m; };
    gen_castling(b, write);
    gen_quiet_checks(b, cs, write);
    return list;
}

// The scores picker_init has found so far: the first request's entry
// among the known priorities, and the slots left pending.
struct Scoring {
    int32_t top = PRIORITY_NONE;
    int top_slot = 0;
    int pending = 0;
};

// Scores the move in slot i: a generated move has no check field, so it is
// the same move as the table move or a killer (their identity bits) exactly
// when it equals them.
static inline void score_move(MovePicker& p, Scoring& sc, int i, Move m, Move tt_move, Move killer_1,
                              Move killer_2, const int32_t* own_history) {
    assert(m == (m & MOVE_IDENTITY_MASK));
    ScoredMove& s = p.moves[i];
    s.move = m;
    s.see = SEE_UNKNOWN;
    int32_t priority;
    if (m == tt_move) {
        priority = PRIORITY_HASH_MOVE;
    } else if (!move_is_quiet(m)) {
        int mover = piece_value[OPENING][move_piece(m)];
        int gain = CAPTURE_GAIN[m >> 15 & 63];
        if (mover >= gain) {  // needs the exchange: left for later
            p.pending[sc.pending++] = uint8_t(i);
            p.priority[i] = PRIORITY_NONE;
            return;
        }
        s.see = gain - mover;
        priority = PRIORITY_PER_SEE * s.see;
    } else if (m == killer_1) {
        priority = PRIORITY_KILLER_1;
    } else if (m == killer_2) {
        priority = PRIORITY_KILLER_2;
    } else {
        priority = own_history[m >> 6 & 0x1FF];  // [piece][destination]
    }
    p.priority[i] = priority;
    sc.top_slot = priority > sc.top ? i : sc.top_slot;
    sc.top = priority > sc.top ? priority : sc.top;
}

// score_move for a capture or promotion, which no killer can be. (The two
// stay apart: with one routine for both, GCC lays the main loop out worse.)
[[gnu::always_inline]] static inline void score_capture(MovePicker& p, Scoring& sc, int i, Move m,
                                                        Move tt_move) {
    assert(m == (m & MOVE_IDENTITY_MASK));
    ScoredMove& s = p.moves[i];
    s.move = m;
    s.see = SEE_UNKNOWN;
    int32_t priority = PRIORITY_HASH_MOVE;
    if (m != tt_move) {
        int mover = piece_value[OPENING][move_piece(m)];
        int gain = CAPTURE_GAIN[m >> 15 & 63];
        if (mover >= gain) {
            p.pending[sc.pending++] = uint8_t(i);
            p.priority[i] = PRIORITY_NONE;
            return;
        }
        s.see = gain - mover;
        priority = PRIORITY_PER_SEE * s.see;
    }
    p.priority[i] = priority;
    sc.top_slot = priority > sc.top ? i : sc.top_slot;
    sc.top = priority > sc.top ? priority : sc.top;
}

void picker_init(Board& b, MovePicker& p, PickMode mode, const SearchStack* record, const History& history) {
    Color us = b.turn;
    // what the generators, the check test and the estimates read
    derive(b, DERIVED_ALL);
    const Move tt_move = record->tt_move & MOVE_IDENTITY_MASK,
               killer_1 = record->killer[0] & MOVE_IDENTITY_MASK,
               killer_2 = record->killer[1] & MOVE_IDENTITY_MASK;
    static_assert(sizeof(History) == sizeof(int32_t) * 2 * 6 * 64, "History is [side][piece][square]");
    const int32_t* own_history = history[us][0];
    Scoring sc;
    int size = 0;
    p.checks = check_squares(b);  // for gives_check over the moves handed out
    // The captures and the pieces' moves are scored where they are
    // generated; the rest by way of a list (out of line), which measured
    // fewer instructions than scoring each move where it is found.
    Move list[MAX_MOVES];
    Move* end = list;
    if (b.st->checkers) {
        end = gen_moves(b, list, SEARCHED_PROMOTIONS);
    } else if (mode != PICK_ALL) {
        gen_captures(b, SEARCHED_PROMOTIONS, [&](Move m) { score_capture(p, sc, size++, m, tt_move); });
        if (mode == PICK_CHECKS) end = list_castling_and_quiet_checks(b, p.checks, list);
    } else {
        Bitboard targets = ~b.all[us];
        gen_piece_moves(b, targets, true, [&](Move m) {
            score_move(p, sc, size++, m, tt_move, killer_1, killer_2, own_history);
        });
        end = list_pawn_moves_and_castling(b, targets, list);
    }
    for (Move* m = list; m < end; ++m)
        score_move(p, sc, size++, *m, tt_move, killer_1, killer_2, own_history);

    p.cursor = 0;
    p.size = int32_t(size);
    p.stage = STAGE_FIRST;
    for (int i = 0; i < PRIORITY_PADDING; ++i) p.priority[size + i] = PRIORITY_NONE;

    // A pending estimate is at most what the move takes (and promotes to):
    // one whose bound cannot beat the entry found so far stays pending.
    int32_t top = sc.top;
    int top_slot = sc.top_slot, left = 0;
    for (int j = 0; j < sc.pending; ++j) {
        int i = p.pending[j];
        ScoredMove& s = p.moves[i];
        Move m = s.move;
        int32_t most = PRIORITY_PER_SEE * SEE_BOUND[m >> 15 & 127];
        if (most > top || (most == top && i < top_slot)) {
            s.see = see_estimate(b, m);
            int32_t priority = PRIORITY_PER_SEE * s.see;
            p.priority[i] = priority;
            if (priority > top || (priority == top && i < top_slot)) {
                top = priority;
                top_slot = i;
            }
        } else {
            p.pending[left++] = uint8_t(i);
        }
    }
    p.pending_count = int16_t(left);
    p.first = int16_t(top_slot);
}

int find_records(const int32_t* priority, int c, int size, uint8_t* slots) {
    // which way each comparison goes cannot be predicted, so no branch
    // depends on it
    int k = 0;
    int32_t best = priority[c];
    for (int i = c + 1; i < size; ++i) {
        int32_t v = priority[i];
        bool higher = v > best;
        slots[k] = uint8_t(i);
        k += higher;
        best = higher ? v : best;
    }
    return k;
}

// Brings the entry to hand out next to slot c. The selection swaps slot c
// with every later entry of a strictly higher priority than it holds by
// then. Those slots are found first (the records of the scan from c); then
// the entries move along them as the swaps would have moved them.
static void select_next(MovePicker& p, int c) {
    uint8_t slots[MAX_MOVES + PRIORITY_PADDING];
#if defined(__AVX2__)
    int count = find_records_avx2(p.priority, c, p.size, slots);
#else
    int count = find_records(p.priority, c, p.size, slots);
#endif
    if (!count) return;
    // an entry moves as one 8-byte word
    static_assert(sizeof(ScoredMove) == sizeof(uint64_t), "ScoredMove is a word");
    uint64_t carried;
    std::memcpy(&carried, &p.moves[c], sizeof carried);
    int32_t carried_priority = p.priority[c];
    for (int j = 0; j < count; ++j) {
        int i = slots[j];
        uint64_t t;
        std::memcpy(&t, &p.moves[i], sizeof t);
        int32_t tp = p.priority[i];
        std::memcpy(&p.moves[i], &carried, sizeof carried);
        p.priority[i] = carried_priority;
        carried = t;
        carried_priority = tp;
    }
    std::memcpy(&p.moves[c], &carried, sizeof carried);
    p.priority[c] = carried_priority;
}

// Slot 0 and the first request's slot trade entries.
static void swap_first(MovePicker& p) {
    int f = p.first;
    ScoredMove t = p.moves[0];
    p.moves[0] = p.moves[f];
    p.moves[f] = t;
    int32_t tp = p.priority[0];
    p.priority[0] = p.priority[f];
    p.priority[f] = tp;
}

// Makes the first selection picker_init let the first request do without:
// the array as it would have been had the selection been made then, the
// handed-out entry (with its check kind) in slot 0.
[[gnu::noinline]] static void settle_first(const Board& b, MovePicker& p) {
    swap_first(p);
    for (int j = 0; j < p.pending_count; ++j) {
        ScoredMove& s = p.moves[p.pending[j]];
        p.priority[p.pending[j]] = PRIORITY_PER_SEE * entry_see(b, s);
    }
    select_next(p, 0);
}

ScoredMove& picker_next(const Board& b, MovePicker& p) {
    assert(p.cursor < p.size);
    int c = p.cursor;
    PickStage next = STAGE_SELECT;
    switch (p.stage) {
        case STAGE_FIRST:
            swap_first(p);
            next = STAGE_OWED;
            break;
        case STAGE_OWED:
            settle_first(b, p);
            select_next(p, c);
            break;
        case STAGE_SELECT: select_next(p, c); break;
        case STAGE_SELECTED: break;
    }
    ScoredMove& s = p.moves[c];
    s.move = with_check(s.move, gives_check(b, s.move, p.checks));
    p.cursor = c + 1;
    // from the second request on, the next one's selection now
    if (c >= 1 && c + 1 < p.size) {
        select_next(p, c + 1);
        next = STAGE_SELECTED;
    }
    p.stage = next;
    return s;
}
