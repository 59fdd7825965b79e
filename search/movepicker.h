// The move source of both searches: generates what the node wants, scores
// it, and hands out the best remaining move on each request.
#pragma once

#include <cassert>

#include "board/board.h"
#include "movegen/check.h"
#include "search/stack.h"

struct ScoredMove {
    Move move;
    int32_t see;  // exchange estimate, SEE_UNKNOWN until computed
};

enum PickMode : int { PICK_ALL = 0, PICK_CHECKS = 1, PICK_CAPTURES = 2 };

// The selection reads the priorities a block at a time (eight with AVX2,
// else four); the slots past the last entry up to a whole block hold
// PRIORITY_NONE, lower than any.
#if defined(__AVX2__)
constexpr int PRIORITY_BLOCK = 8;
#else
constexpr int PRIORITY_BLOCK = 4;
#endif
constexpr int32_t PRIORITY_NONE = INT32_MIN;

// Many nodes end on their first move, so the first request needs no
// selection: picker_init finds the entry it would bring up (the earliest
// of the highest priority) and leaves the exchange estimates that cannot
// decide it uncomputed (pending). The first request swaps that entry into
// slot 0; the second swaps it back, computes the pending priorities and
// makes the first selection after all, so the array is then as if it had
// been made at once. Until then the slots past the cursor hold the right
// entries in another order, which the searches' scans over them allow.
struct MovePicker {
    ScoredMove moves[MAX_MOVES];
    int32_t priority[MAX_MOVES + PRIORITY_BLOCK];  // moves[i]'s in priority[i]
    int32_t cursor;
    int32_t size;
    bool prepared;  // the cursor's slot already holds the next entry
    bool owed;      // slot 0 holds the first entry, swapped in without a selection
    int16_t first;  // the first request's slot, found by picker_init; -1: select it
    int16_t pending_count;
    uint8_t pending[MAX_MOVES];  // slots whose priority waits for their estimate
    const Board* board;          // picker_init's, which the pending estimates read
    CheckSquares checks;         // the node's, for the check kind of each move handed out
};

constexpr int SEE_UNKNOWN = -INF;
constexpr int PRIORITY_HASH_MOVE = 65534000;
constexpr int PRIORITY_KILLER_1 = 1999;
constexpr int PRIORITY_KILLER_2 = 1998;
// A capture's priority per point of its exchange estimate: one that wins a
// pawn or more comes before the killers.
constexpr int PRIORITY_PER_SEE = 25;

// Generates what mode asks for (all evasions in check) and scores it for
// the node whose record holds the table move and the killers, quiet moves
// by the search's history. Keeps the position's derived sets, which the
// generators, the check test and the exchange estimates read.
void picker_init(Board& b, MovePicker& p, PickMode mode, const SearchStack* record, const History& history);
// Brings the highest remaining priority to the cursor (the earliest wins a
// tie), marks its check kind and hands it out.
ScoredMove& picker_next(const Board& b, MovePicker& p);
// Changes the picker: makes the selection for the next request now and
// returns its move (without its check kind), so the search can fetch that
// child's table slot while it searches the current one. The order is
// unchanged: the priorities do not change between requests.
Move picker_prepare(MovePicker& p);
// The material m wins or loses in an exchange: the gain when what it takes
// (or promotes to) is worth more than the mover, else see.
int see_estimate(const Board& b, Move m);
// The entry's estimate, computed the first time it is asked for: the
// searches ask only where a test reads it, and most quiet moves meet none.
inline int entry_see(const Board& b, ScoredMove& e) {
    if (e.see == SEE_UNKNOWN) e.see = see_estimate(b, e.move);
    return e.see;
}
// The check kind of the move in slot i, not handed out yet.
inline int entry_check(const Board& b, const MovePicker& p, int i) {
    return gives_check(b, p.moves[i].move, p.checks);
}
// Quiet moves of knights, bishops, rooks and queens that give check, by
// the node's check squares.
Move* gen_quiet_checks(const Board& b, const CheckSquares& cs, Move* list);
