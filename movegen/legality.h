// Whether a move that did not come from the generators (the transposition
// table's) can be played in a position.
#pragma once

#include "board/board.h"

// True when m, check mark included, is a legal move of the side to move.
bool move_is_legal(const Board& b, Move m);
