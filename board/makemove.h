// Making and unmaking moves, the null move included.
#pragma once

#include "board/board.h"

// Plays a legal move (or the null move) for the side to move.
void play_move(Board& b, Move m);
// Takes back the last move played.
void undo_move(Board& b);
