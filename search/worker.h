// One search thread's record: everything its search writes except the
// transposition table, which the threads share. The searches reach it
// through their first parameter, so no thread touches another's record
// while they run, and nothing needs thread-local storage.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "eval/cache.h"
#include "search/stack.h"

struct Worker {
    Board board;                     // the root position, then the line being searched
    SearchStack stack[MAX_PLY + 1];  // the root's record first, one spare past the deepest ply
    History history;
    uint64_t nodes;  // nodes entered by this thread's searches since the search began
    // 0 for the main thread, which reads input, prints and chooses the move;
    // 1 on for the helpers, which only fill the table for it.
    int id;
    // Set by the root after an iteration it completed when deepening is
    // pointless (no legal move, a single one, or a mate within the depth).
    bool root_settled;
    // Root moves the search leaves out: a multi-line search's next line
    // skips the moves of the lines before it. None for a single line.
    int root_excluded_count;
    Move root_excluded[MAX_MOVES];
    EvalCache eval;
    // nodes as of this thread's last stop test, for the sums of every
    // thread's nodes made while the search runs; on a line of its own, as
    // the other threads read it.
    alignas(64) std::atomic<uint64_t> nodes_published;
};
