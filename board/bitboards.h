// Geometry and step-attack tables. Filled once by init_bitboards at
// start-up, read-only afterwards.
#pragma once

#include "board/types.h"

extern Bitboard bit[64];
extern Bitboard rank_bb[8];
extern Bitboard file_bb[8];
extern Bitboard adjacent_files[8];
extern Bitboard in_front[2][8];
extern Bitboard promotion_rank[2];
extern Bitboard start_rank[2];
extern Bitboard passed_mask[2][64];
extern Bitboard file_ahead[2][64];
extern Bitboard king_att[64];
extern Bitboard knight_att[64];
extern Bitboard pawn_att[2][64];
extern Bitboard between[64][64];     // a excluded, b included; empty unless aligned
extern Bitboard ray_beyond[64][64];  // from next to a through b to the edge

// King steps from a to b: the larger of the file and the rank difference.
constexpr int distance(Square a, Square b) {
    int df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
    df = df < 0 ? -df : df;
    dr = dr < 0 ? -dr : dr;
    return df > dr ? df : dr;
}

// Fills every table of this unit and the slider tables; later calls do nothing.
void init_bitboards();
