// Iterative deepening: one search per call, deepened a ply at a time, with
// a report and the principal variation after each completed iteration.
#pragma once

#include "board/board.h"

// Searches root within the limits (0 = none for each) and returns the move
// of the last reported iteration, or the null move when there is none. With
// lines above 1 each iteration reports that many best root moves (as many
// as there are), each line numbered, best first. reply, when given,
// receives the second move of the returned move's line, or the null move.
// With threads above 1, as many helpers as have threads (threads_resize)
// search beside it from its second iteration on; when it returns they may
// still be ending theirs (helpers_wait). The search runs on main_worker's
// copy of root, and nodes_total (main_worker) gives its count afterwards.
Move think(const Board& root, int32_t time_limit_ms, uint64_t nodes, int depth_limit, int lines = 1,
           Move* reply = nullptr, int threads = 1);
// The principal variation, at most max moves: first (the root's best move,
// unless it is the null move), then the line read back from the table after
// it. Leaves the board as it found it.
int extract_pv(Board& b, Move first, int max, Move* pv);
