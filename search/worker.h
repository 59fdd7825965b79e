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

// A line of moves below one ply: what that ply's search found best so far.
struct PvLine {
    int length;
    Move moves[MAX_PLY];
};

struct Worker {
    Board board;                     // the root position, then the line being searched
    SearchStack stack[MAX_PLY + 1];  // the root's record first, one spare past the deepest ply
    History history;
    uint64_t nodes;  // nodes entered by this thread's searches since the search began
    // 0 for the main thread, which reads input, prints and chooses the move;
    // 1 on for the helpers, which only fill the table for it.
    int id;
    // The root prints its info currmove lines: set by think on the main
    // thread for a search that reports them.
    bool verbose;
    // Set by the root after an iteration it completed when deepening is
    // pointless (no legal move, a single one, or a mate within the depth).
    bool root_settled;
    // Root moves the search leaves out: those outside a searchmoves list,
    // then, for a multi-line search's next line, the moves of the lines
    // before it. None for a plain single-line search.
    int root_excluded_count;
    Move root_excluded[MAX_MOVES];
    // [ply]: the principal variation from that ply down, as the searches
    // find it (pv nodes only); [0] is the root's line.
    PvLine pv[MAX_PLY];
    EvalCache eval;
    // nodes as of this thread's last stop test, for the sums of every
    // thread's nodes made while the search runs; on a line of its own, as
    // the other threads read it.
    alignas(64) std::atomic<uint64_t> nodes_published;
};
