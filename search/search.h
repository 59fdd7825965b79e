// The quiescence search, the main alpha-beta search and the draw test.
#pragma once

#include "board/board.h"
#include "search/stack.h"

// The Verbose switch: "info depth" and "info currmove" lines, full-length
// principal variations. Set by the front end.
extern bool verbose;
// Set by the root after an iteration it completed when deepening is
// pointless (no legal move, a single one, or a mate within the depth);
// think reports that iteration and stops. Cleared by think.
extern bool root_settled;
// Root moves the search leaves out: a multi-line search's next line skips
// the moves of the lines before it. None for a single line. Set by think.
extern Move root_excluded[MAX_MOVES];
extern int root_excluded_count;

// Drawn by too little material, the fifty-move rule or a repetition.
bool is_draw(const Board& b);
// The states is_draw can read: the current one and the 99 before it, since a
// fifty-move count above 99 is a draw before any earlier state is looked at.
constexpr int DRAW_HISTORY = 100;
// Both searches score b for the side to move within (alpha, beta), fail-soft.
// ply counts from the root; pv marks a node of the principal variation,
// searched with the full window and pruned less; ss is this ply's record,
// ss + 1 the next ply's. The table must exist.
// qsearch, below the horizon: depth is 0 on its first ply, which tries
// castling and quiet checks besides captures and promotions, and negative
// below it, which tries only those (in check: every evasion).
int qsearch(Board& b, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
// search: depth plies to go, depth <= 0 handing the node to qsearch. At ply
// 0 it prints the currmove lines and sets root_settled.
int search(Board& b, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss);
