// Per-ply search records and the history counters: each search thread has
// its own (search/worker.h), zeroed by think at the search's start.
#pragma once

#include "board/types.h"

// One ply's record. The searches write best_move and tt_move; the picker
// reads tt_move and the killers.
struct SearchStack {
    Move best_move;
    Move tt_move;
    Move killer[2];  // newest first
};

// The history counters, [side to move][moving piece][destination], within
// -HISTORY_MAX to HISTORY_MAX (search/tuning.h). Written by search (its
// killers-and-history step, in search.cpp), read by the picker to order
// quiet moves.
using History = int32_t[2][6][64];
