// Hash keys, drawn at start-up from a fixed-seed generator in a fixed order,
// so every run computes the same keys. Read-only afterwards.
#pragma once

#include "board/types.h"

extern uint64_t zobrist_psq[2][6][64];
extern uint64_t zobrist_turn;
extern uint64_t zobrist_castling[16];
extern uint64_t zobrist_ep[64];
// [right][file]: a castling right's rook off its standard file (h for the
// short castlings, a for the long ones), whose entry is 0, so that the
// standard rights keep their keys.
extern uint64_t zobrist_rook_file[4][8];

struct RandomState {
    uint64_t a, b, c, d;
};
constexpr RandomState RANDOM_SEED = {0x5BC5CD8748BE9FE8ULL, 0x05164ED10AA17C81ULL, 0x105730377A2A0E9CULL,
                                     0xE6B137ACAE0D8B76ULL};

// Advances the generator and returns its next number.
uint64_t rand64(RandomState& r);
// Draws the 849 keys of the standard game in table order, then the 32 of
// the rooks' files; later calls do nothing.
void init_zobrist();
