// Leaf count of the legal move tree, listed per root move.
#pragma once

#include "board/board.h"

// Leaves depth plies below the board's position; at ply 0 prints one line
// per root move. Every legal move counts, rook and bishop promotions too;
// depths 0 and 1 both count the legal moves.
uint64_t perft(Board& b, unsigned depth, int ply);
