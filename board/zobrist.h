// Hash keys, drawn at start-up from a fixed-seed generator in a fixed order,
// so every run computes the same keys. Read-only afterwards.
#pragma once

#include "board/types.h"

extern uint64_t zobrist_psq[2][6][64];
extern uint64_t zobrist_turn;
extern uint64_t zobrist_castling[16];
extern uint64_t zobrist_ep[64];

struct RandomState {
    uint64_t a, b, c, d;
};
constexpr RandomState RANDOM_SEED = {0x5BC5CD8748BE9FE8ULL, 0x05164ED10AA17C81ULL, 0x105730377A2A0E9CULL,
                                     0xE6B137ACAE0D8B76ULL};

// The key of a position with its castling rights and en passant square.
inline uint64_t full_key(uint64_t key, uint32_t crights, Square ep) {
    return key ^ zobrist_castling[crights] ^ (ep != NO_SQUARE ? zobrist_ep[ep] : 0);
}

// Advances the generator and returns its next number.
uint64_t rand64(RandomState& r);
// Draws the 849 keys in table order; later calls do nothing.
void init_zobrist();
