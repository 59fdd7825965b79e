// The developer's commands: eval and perft.
#pragma once

#include "board/board.h"

// The board as a picture, its position text and its static evaluation.
void eval_command(Board& b);
// Per-move leaf counts, the time taken and the total; rest is the line
// after "perft ".
void perft_command(Board& b, const char* rest);
// The position text: placement, side, castling, en passant.
void position_text(const Board& b, char* buf);

constexpr int MAX_PERFT_DEPTH = 32;
