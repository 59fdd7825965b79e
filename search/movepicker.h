// The move source of both searches: generates what the node wants, scores
// it, and hands out the best remaining move on each request.
#pragma once

#include <cassert>

#include "board/board.h"
#include "movegen/check.h"
#include "search/stack.h"
#include "search/tuning.h"

struct ScoredMove {
    Move move;
    int32_t see;  // exchange estimate, SEE_UNKNOWN until computed
};

enum PickMode : int { PICK_ALL = 0, PICK_CHECKS = 1, PICK_CAPTURES = 2 };

// The slots past the last entry, up to PRIORITY_PADDING of them, hold
// PRIORITY_NONE, lower than any priority: a vector scan reads whole blocks.
constexpr int PRIORITY_PADDING = 8;
constexpr int32_t PRIORITY_NONE = INT32_MIN;

// Where the picker stands between requests, which decides what the next
// request does. Many nodes end on their first move, so the first request
// needs no selection: picker_init finds the entry it would bring up (the
// earliest of the highest priority) and leaves the exchange estimates that
// cannot decide it uncomputed (pending). From the second request on, each
// request also makes the next one's selection, so that the search can
// fetch that child's table slot while it searches the current one; the
// priorities do not change between requests, so the order is the same.
enum PickStage : int32_t {
    // nothing handed out: slot `first` holds the first entry
    STAGE_FIRST,
    // the first entry was swapped into slot 0 without a selection; the
    // next request swaps it back, computes the pending priorities and
    // makes that selection after all. Until then the slots past the cursor
    // hold the right entries in another order, which the searches' scans
    // over them allow.
    STAGE_OWED,
    // the next request makes its own selection
    STAGE_SELECT,
    // the cursor's slot already holds the next entry
    STAGE_SELECTED,
};

struct MovePicker {
    ScoredMove moves[MAX_MOVES];
    int32_t priority[MAX_MOVES + PRIORITY_PADDING];  // moves[i]'s in priority[i]
    int32_t cursor;
    int32_t size;
    PickStage stage;
    int16_t first;  // STAGE_FIRST: the first request's slot
    int16_t pending_count;
    uint8_t pending[MAX_MOVES];  // STAGE_FIRST, STAGE_OWED: slots whose priority waits for their estimate
    CheckSquares checks;         // the node's, for the check kind of each move handed out
};

constexpr int SEE_UNKNOWN = -INF;

// Generates what mode asks for (all evasions in check) and scores it for
// the node whose record holds the table move and the killers, quiet moves
// by the search's history. Keeps the position's derived sets, which the
// generators, the check test and the exchange estimates read.
void picker_init(Board& b, MovePicker& p, PickMode mode, const SearchStack* record, const History& history);
// Brings the highest remaining priority to the cursor (the earliest wins a
// tie), marks its check kind and hands it out.
ScoredMove& picker_next(const Board& b, MovePicker& p);
// The move the next request hands out, where this one selected it already
// (without its check kind), else MOVE_NONE.
inline Move picker_upcoming(const MovePicker& p) {
    return p.stage == STAGE_SELECTED ? p.moves[p.cursor].move : MOVE_NONE;
}
// The selection's definition: the records of a scan from slot c over
// priority[0 .. size), that is the slots, in order, whose priority is
// higher than every one before it from slot c on. Writes them to slots
// (room for MAX_MOVES + PRIORITY_PADDING) and returns their number.
int find_records(const int32_t* priority, int c, int size, uint8_t* slots);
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
