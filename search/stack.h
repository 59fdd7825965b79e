// Per-ply search records and the history counters: owned by one search,
// zeroed at its start, read by the move picker.
#pragma once

#include "board/types.h"

struct SearchStack {
    Move best_move;
    Move current_move;
    Move tt_move;
    int32_t reduction;
    Move killer[2];  // newest first
};

constexpr int HISTORY_MAX = 2000;
// [side to move][moving piece][destination]
extern int32_t history[2][6][64];
