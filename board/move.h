// Writing moves as text and reading the protocol's coordinate notation.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Coordinate (e2e4, e7e8q) or readable (Ng1f3, e5xd6/ep+, b7xa8=Q, OO)
// text into buf, which holds at least 10 characters.
void move_to_string(Move m, char* buf, bool readable);
// The move named by the first four or five characters of text, built from
// what stands on the board; no legality test.
Move string_to_move(const Board& b, const char* text);
