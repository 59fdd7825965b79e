// Static evaluation from the side to move's point of view, blended between
// an opening and an endgame half by the non-pawn material left.
#pragma once

#include "board/board.h"
#include "eval/weights.h"

// Both halves for both colours. 16 bits suffice for every reachable sum.
struct PhaseScore {
    int16_t opening[2];
    int16_t endgame[2];
};


int evaluate(const Board& b);

// Population counts are much of the evaluation's work. A build for any
// x86 processor also carries a copy that uses the instruction, and
// evaluate takes it where the processor has one; both give the same score.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define KORVALE_EVAL_DISPATCH 1
int evaluate_popcnt(const Board& b);
#endif
// The evaluation as the build's target counts.
int evaluate_portable(const Board& b);
// Pawnless material with which neither side can usually win.
bool drawish_material(const Board& b);
