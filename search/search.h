// The quiescence search, the main alpha-beta search and the draw test.
#pragma once

#include "board/board.h"
#include "search/stack.h"

// The Verbose switch: "info depth" and "info currmove" lines, full-length
// principal variations. Set by the front end.
extern bool verbose;

bool is_draw(const Board& b);
int qsearch(Board& b, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
int search(Board& b, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
