// The quiescence search and the main alpha-beta search.
#pragma once

#include "board/board.h"
#include "search/stack.h"
#include "search/worker.h"

// Both searches score w's board for the side to move within (alpha, beta),
// fail-soft, with w's records, history and caches (w is the searching
// thread's). ply counts from the root; pv marks a node of the principal
// variation, searched with the full window and pruned less; ss is this
// ply's record, ss + 1 the next ply's. The table must exist.
// qsearch, below the horizon: depth is 0 on its first ply, which tries
// castling and quiet checks besides captures and promotions, and negative
// below it, which tries only those (in check: every evasion).
int qsearch(Worker& w, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
// search: depth plies to go, depth <= 0 handing the node to qsearch. At ply
// 0 it leaves out w's excluded root moves, sets w.root_settled, and with
// w.verbose prints the currmove lines.
int search(Worker& w, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
