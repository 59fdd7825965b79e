// Slider attacks by magic multiplication: mask the occupancy, multiply,
// shift, read. Tables are filled by init_magics at start-up.
#pragma once

#if defined(__BMI2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "board/bitboards.h"
#include "board/types.h"

struct Magic {
    Bitboard mask;  // relevant occupancy: the rays without their edge squares
    uint64_t multiplier;
    Bitboard* slice;  // this square's stretch of the shared attack array
    int shift;
};

extern Magic rook_magics[64];
extern Magic bishop_magics[64];
extern Bitboard rook_pseudo[64];  // empty-board attack sets
extern Bitboard bishop_pseudo[64];

// Fills every slice; called once by init_bitboards.
void init_magics();
// Reads the empty-board sets out of the slices.
void init_slider_pseudo();

// Slice index of an occupancy. 64-bit builds for BMI2 extract the mask's
// bits directly (PEXT; 32-bit x86 has no 64-bit form of it); the slices are
// then filled by the same index, so both forms return the same attack sets.
#if defined(__BMI2__) && defined(__x86_64__) && !defined(KORVALE_NO_PEXT)
#define KORVALE_PEXT 1
inline uint64_t slider_index(const Magic& m, Bitboard occ) { return _pext_u64(occ, m.mask); }
#else
inline uint64_t slider_index(const Magic& m, Bitboard occ) {
    return ((occ & m.mask) * m.multiplier) >> m.shift;
}
#endif

// The squares a slider reaches through occ, the first blocker on each line included.
inline Bitboard magic_lookup(const Magic& m, Bitboard occ) { return m.slice[slider_index(m, occ)]; }
inline Bitboard rook_attacks(Square s, Bitboard occ) { return magic_lookup(rook_magics[s], occ); }
inline Bitboard bishop_attacks(Square s, Bitboard occ) { return magic_lookup(bishop_magics[s], occ); }

// Attack set of a non-pawn piece; any kind past QUEEN reads as a king.
inline Bitboard piece_attacks(int kind, Square s, Bitboard occ) {
    switch (kind) {
        case KNIGHT: return knight_att[s];
        case BISHOP: return bishop_attacks(s, occ);
        case ROOK: return rook_attacks(s, occ);
        case QUEEN: return rook_attacks(s, occ) | bishop_attacks(s, occ);
        default: return king_att[s];
    }
}
