// The picker's selection scan eight priorities at a time, for processors
// with AVX2: find_records (search/movepicker.h) is its definition, and a
// test checks the two against each other at every length. Without AVX2
// this header holds nothing.
#pragma once

#if defined(__AVX2__)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/movepicker.h"

// The set lanes of each record mask of eight, lowest first, one byte each.
constexpr std::array<uint64_t, 256> record_lanes() {
    std::array<uint64_t, 256> lanes{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        for (unsigned lane = 0; lane < 8; ++lane)
            if (mask >> lane & 1) lanes[mask] |= uint64_t(lane) << (8 * n++);
    }
    return lanes;
}

// find_records, reading a block of eight priorities at a time past size
// (the padding holds PRIORITY_NONE) and writing eight slots at a time. The
// running maximum takes two shifts within each half of the block, and the
// high half takes the low half's maximum too; a slot is a record where its
// priority beats the maximum of the best so far and the block's slots
// before it, and the records' slots are appended from a table by the
// block's record mask. No branch depends on a comparison.
inline int find_records_avx2(const int32_t* priority, int c, int size, uint8_t* slots) {
    constexpr int BLOCK = 8;
    static_assert(BLOCK <= PRIORITY_PADDING, "a block read past the last entry stays in the padding");
    static constexpr std::array<uint64_t, 256> LANES = record_lanes();
    const __m256i none = _mm256_set1_epi32(PRIORITY_NONE);
    const __m256i last = _mm256_set1_epi32(7);
    // the masks first, the slots after: appending a block's slots needs the
    // count so far, which would chain every block to the one before
    uint8_t masks[MAX_MOVES / BLOCK + 1];
    int blocks = 0;
    __m256i best = _mm256_set1_epi32(priority[c]);
    for (int block = c + 1; block < size; block += BLOCK) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(priority + block));
        // within each half, the lanes moved up by 1 and by 2, the lanes left
        // empty PRIORITY_NONE (the shifts are cheaper than whole-block moves)
        __m256i halves = _mm256_max_epi32(v, _mm256_alignr_epi8(v, none, 12));
        halves = _mm256_max_epi32(halves, _mm256_alignr_epi8(halves, none, 8));
        // the low half's maximum in every lane of the high half
        __m256i low = _mm256_permute2x128_si256(_mm256_shuffle_epi32(halves, 0xFF), none, 0x02);
        // the maximum of the slots before each: its half's running maximum
        // moved up by one, and the low half's
        __m256i before_in_block = _mm256_max_epi32(_mm256_alignr_epi8(halves, none, 12), low);
        __m256i before = _mm256_max_epi32(best, before_in_block);
        masks[blocks++] = uint8_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v, before))));
        best = _mm256_max_epi32(best, _mm256_permutevar8x32_epi32(_mm256_max_epi32(halves, low), last));
    }
    int k = 0;
    for (int i = 0; i < blocks; ++i) {
        uint64_t lanes = LANES[masks[i]] + uint64_t(c + 1 + i * BLOCK) * 0x0101010101010101u;
        std::memcpy(slots + k, &lanes, sizeof lanes);
        k += std::popcount(unsigned(masks[i]));
    }
    return k;
}
#endif
