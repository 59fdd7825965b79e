// Slider attacks by magic multiplication: mask the occupancy, multiply,
// shift, read. Tables are filled by init_magics at start-up.
#pragma once

#if defined(__BMI2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "board/bitboards.h"
#include "board/types.h"

// 64-bit builds for BMI2 index the slices by extracting the mask's bits
// (PEXT; 32-bit x86 has no 64-bit form of it) and keep each attack set
// packed to the bits of the slider's empty-board lines, put back in place
// by PDEP: the rook slices shrink from 800 KB to 200 KB, which leaves room
// in the second-level cache.
#if defined(__BMI2__) && defined(__x86_64__) && !defined(KORVALE_NO_PEXT)
#define KORVALE_PEXT 1
#endif

struct Magic {
    Bitboard mask;  // relevant occupancy: the rays without their edge squares
#ifdef KORVALE_PEXT
    Bitboard lines;         // the empty-board attack set, which every attack set lies in
    const uint16_t* slice;  // this square's stretch of the shared array, packed to `lines`
#else
    uint64_t multiplier;
    const Bitboard* slice;  // this square's stretch of the shared attack array
#endif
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

// Slice index of an occupancy; the slices are filled by the same index, so
// both forms return the same attack sets.
#ifdef KORVALE_PEXT
inline uint64_t slider_index(const Magic& m, Bitboard occ) { return _pext_u64(occ, m.mask); }
#else
inline uint64_t slider_index(const Magic& m, Bitboard occ) {
    return ((occ & m.mask) * m.multiplier) >> m.shift;
}
#endif

// The squares a slider reaches through occ, the first blocker on each line included.
#ifdef KORVALE_PEXT
inline Bitboard magic_lookup(const Magic& m, Bitboard occ) {
    return _pdep_u64(m.slice[slider_index(m, occ)], m.lines);
}
#else
inline Bitboard magic_lookup(const Magic& m, Bitboard occ) { return m.slice[slider_index(m, occ)]; }
#endif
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
