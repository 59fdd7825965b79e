// Material values and the piece-square table, both in an opening and an
// endgame half. The table entries include the material value; init_psq
// computes them from small formulas at start-up, read-only afterwards.
// They are the evaluation's, and live here because the Board keeps their
// sums as pieces move and the exchange values are the material values.
#pragma once

#include "board/types.h"

// [phase][kind], with a NO_PIECE column so an empty square reads 0.
constexpr int piece_value[2][7] = {
    {80, 325, 325, 500, 1000, 0, 0},
    {90, 325, 325, 500, 1000, 0, 0},
};

extern int psq_table[2][6][64];

// Table index of a piece of colour c on s: Black reads the mirrored square.
constexpr int psq_index(Color c, Square s) { return c == WHITE ? s : s ^ 56; }

// Fills psq_table; later calls do nothing.
void init_psq();
