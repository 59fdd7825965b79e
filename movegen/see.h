// Static exchange evaluation: the material outcome of the capture sequence
// on one square, both sides taking with their least valuable piece.
#pragma once

#include "board/board.h"

constexpr int see_value[7] = {80, 325, 325, 500, 1000, 16000, 0};
constexpr int SEE_PROMOTION_BONUS = 920;

// Balance for the side of the piece on from, which moves to to first.
int see(const Board& b, Square from, Square to);
