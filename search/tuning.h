// The search's margins and limits, each with its reason. Every number here
// steers which nodes are searched: changing one moves the bench total, and
// its commit says `bench: N`.
#pragma once

#include <cstdint>

#include "board/psq.h"
#include "board/types.h"

// ---- limits ----------------------------------------------------------------
// Nodes deeper than this return 0 unsearched. The deepest node searched
// still has a record for its child (the stack holds MAX_PLY + 1), and a
// mate scored there still reads as one (beyond MATE_BOUND = MATE - MAX_PLY).
constexpr int MAX_SEARCH_PLY = MAX_PLY - 2;

// The root prints "info currmove" only past this many nodes, so that quick
// searches do not flood the interface with a line per root move.
constexpr uint64_t CURRMOVE_MIN_NODES = 4095;

// ---- pruning near the horizon ------------------------------------------------
// qsearch: a capture that cannot lift the static evaluation to alpha even
// with its material gain and this much more is not tried (delta pruning).
constexpr int DELTA_MARGIN = 45;

// The last ply: the same test with a wider margin, for moves that are neither
// important nor checks (futility pruning).
constexpr int FUTILITY_MARGIN = 90;

// A promotion's gain is the new piece less the pawn it was, the pawn at its
// opening value in both the futility and the ordering estimate.
constexpr int PROMOTED_PAWN = piece_value[OPENING][PAWN];

// Razoring and static pruning apply up to this depth.
constexpr int SHALLOW_DEPTH = 3;
// Razoring: a static evaluation this far below alpha asks qsearch whether
// anything can lift it: RAZOR_BASE + RAZOR_PER_PLY * depth.
constexpr int RAZOR_BASE = 140;
constexpr int RAZOR_PER_PLY = 20;
// Static pruning: a static evaluation this far above beta is taken as the
// node's score: STATIC_BASE + STATIC_PER_PLY * (depth - 1), a minor piece at
// depth 1 and more for every ply the opponent has to answer.
constexpr int STATIC_BASE = 325;
constexpr int STATIC_PER_PLY = 180;

// ---- null move -------------------------------------------------------------
// Tried from this depth: at depth 1 the pass lands in qsearch, whose stand
// pat mostly repeats the static evaluation the node already has.
constexpr int NULL_MIN_DEPTH = 2;
// The pass is searched this many plies shallower, or half the depth from
// NULL_HALF_DEPTH on, so that it stays cheap beside the subtree it may cut.
constexpr int NULL_REDUCTION = 4;
constexpr int NULL_HALF_DEPTH = 8;

// ---- internal iterative deepening ------------------------------------------------
// With no move from the table, a shallower search finds one to try first,
// from these depths (a PV node's order matters most). A non-PV node does it
// only when its static evaluation is within IID_MARGIN of beta: lower, the
// node will most likely fail low whatever comes first.
constexpr int IID_PV_DEPTH = 4;
constexpr int IID_DEPTH = 7;
constexpr int IID_MARGIN = 80;
// The shallower search's depth: two plies less in a PV node, whose order
// matters most, half the depth elsewhere.
constexpr int iid_depth(int depth, bool pv) { return pv ? depth - 2 : depth / 2; }

// ---- late-move reductions --------------------------------------------------------
// A bad quiet move is searched one ply shallower, two from this move number
// on: by then the better moves have been tried.
constexpr int LMR_TWO_PLIES_FROM = 4;

// ---- move ordering ---------------------------------------------------------------
// The history counters stay within -HISTORY_MAX to HISTORY_MAX. A quiet
// best move gains history_bonus(depth), each quiet move tried before it
// loses as much: a deeper search says more.
constexpr int HISTORY_MAX = 2000;
constexpr int history_bonus(int depth) { return depth * depth; }

// The picker's priorities. The table move comes before everything, which
// no other priority reaches.
constexpr int PRIORITY_HASH_MOVE = 65534000;
// A capture's priority per point of its exchange estimate: one that wins a
// pawn (80) or more comes before the killers.
constexpr int PRIORITY_PER_SEE = 25;
// The killers, newest first, just below the highest history counter: a
// quiet move at HISTORY_MAX comes before the first killer, one a point
// lower ties with it (the move generated first comes first).
constexpr int PRIORITY_KILLER_1 = HISTORY_MAX - 1;
constexpr int PRIORITY_KILLER_2 = HISTORY_MAX - 2;
static_assert(PRIORITY_PER_SEE * piece_value[OPENING][PAWN] > PRIORITY_KILLER_1 &&
                  PRIORITY_PER_SEE * (piece_value[OPENING][PAWN] - 1) < PRIORITY_KILLER_2,
              "a capture that wins a pawn comes before the killers, one that wins less after them");
