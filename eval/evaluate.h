// Static evaluation from the side to move's point of view, blended between
// an opening and an endgame half by the non-pawn material left.
#pragma once

#include "board/board.h"

// Both halves for both colours. 16 bits suffice for every reachable sum.
struct PhaseScore {
    int16_t opening[2];
    int16_t endgame[2];
};

constexpr int PHASE_TOTAL = 7880;
constexpr int mobility_weight[2][6] = {{0, 4, 5, 2, 1, 0}, {0, 4, 5, 4, 2, 0}};
constexpr int king_attack_weight[6] = {0, 2, 2, 3, 5, 0};

int evaluate(const Board& b);
// Pawnless material with which neither side can usually win.
bool drawish_material(const Board& b);
