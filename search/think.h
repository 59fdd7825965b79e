// Iterative deepening: one search per call, deepened a ply at a time, with
// a report and the principal variation after each completed iteration.
#pragma once

#include "board/board.h"

// What one search is asked for. Every limit is 0 for none.
struct ThinkLimits {
    int32_t time_ms = 0;  // negative: stop at the first check
    uint64_t nodes = 0;
    int depth = 0;  // clamped to 1 to MAX_PLY - 1
    // Ends the search after the first iteration that finds a mate in this
    // many moves or fewer, and after depth 2 mate + 1 in any case.
    int mate = 0;
    int lines = 1;    // above 1: that many best root moves each iteration
    int threads = 1;  // above 1: helpers beside it (as many as have threads)
    // info depth and info currmove lines, and whole principal variations
    // (else only their first moves)
    bool verbose = false;
    // The root moves to search (the others are left out), when there are
    // any; each must be one of the root's generated moves.
    const Move* root_moves = nullptr;
    int root_move_count = 0;
};

// Searches root within limits and returns the move of the last reported
// iteration, or the null move when there is none. With lines above 1 each
// iteration reports that many best root moves (as many as there are), each
// line numbered, best first. reply, when given, receives the move expected
// after the returned one (the null move when there is none): its line's
// second move, else the table's move there, else the first move the picker
// would try there. With threads above 1, as many helpers as have threads
// (threads_resize) search beside it from its second iteration on; when it
// returns they may still be ending theirs (helpers_wait). The search runs
// on main_worker's copy of root, and nodes_total (main_worker) gives its
// count afterwards.
Move think(const Board& root, const ThinkLimits& limits, Move* reply = nullptr);
// The principal variation, at most max moves: first (the root's best move,
// unless it is the null move), then as much of found (the line the search
// collected after first) as is legal, then the line read back from the
// table: exact entries of legal moves, up to a drawn position. Leaves the
// board as it found it.
int extract_pv(Board& b, Move first, const Move* found, int found_length, int max, Move* pv);
