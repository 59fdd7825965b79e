// The go command: limits from the line, one time budget, the search, the
// best move.
#pragma once

#include <cstdint>

#include "board/types.h"

struct SearchLimits {
    int32_t wtime, btime, winc, binc, movetime;
    uint64_t nodes;
    int32_t depth;
};

// Milliseconds for this move from the side to move's clock, or movetime
// when that clock says nothing. 0 means no limit, negative stops at once.
int32_t time_budget(const SearchLimits& limits, Color turn);
// The go command; rest is the line after "go ".
void go_command(const char* rest);
