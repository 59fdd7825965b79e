// The go command: limits from the line, one time budget, the search, the
// best move.
#pragma once

#include <cstdint>

#include "board/types.h"

struct SearchLimits {
    int32_t wtime, btime, winc, binc, movetime;
    uint64_t nodes;
    int32_t depth;
    bool clock_given[2];    // [colour]: its wtime or btime keyword was on the line
    int32_t movestogo = 0;  // moves to the next time control; 0: not given
    int32_t mate = 0;       // moves to mate in; 0: not asked
};

// Milliseconds for this move. When the side to move's clock was given, from
// that clock (spread over the moves to the next control, when fewer than
// 40 are left) less overhead (the interface's own delay per move) and never
// less than 1: a clock is never an unlimited search. Otherwise movetime,
// unless an increment alone makes it negative. 0 means no limit, negative
// stops at once.
int32_t time_budget(const SearchLimits& limits, Color turn, int32_t overhead);
// Sizes the table from Hash; when that fails and no table exists yet, falls
// back to the default size and below. False when there is no table at all.
bool ensure_table();
// Makes the records and threads of count search threads, and readies the
// table and the input for that many. Returns how many there are
// (threads_resize).
int ensure_threads(int count);
// The go command: reads the limits from rest (the line after "go "), whose
// words it cuts apart in place, searches game_board and prints the best
// move; returns once the helpers have stopped.
void parse_go(char* rest);
