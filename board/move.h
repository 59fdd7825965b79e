// Writing moves as text and reading the protocol's coordinate notation.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Coordinate (e2e4, e7e8q, a Chess960 castling as the king taking its
// rook: e1h1) or readable (Ng1f3, e5xd6/ep+, b7xa8=Q, OO, OOO) text into
// buf, which holds at least 10 characters.
void move_to_string(Move m, char* buf, bool readable);
// The move named by the first four or five characters of text, built from
// what stands on the board (a king onto its own rook: the Chess960
// castling); no legality test.
Move string_to_move(const Board& b, const char* text);
