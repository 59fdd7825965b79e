#include "board/magics.h"

#include <array>
#include <bit>
#include <cstddef>

// Found by tools/find_magics.cpp (deterministic; rerunning it prints these).
// a8 and c8 index with one bit fewer than their masks hold, h8 too; b8 does not.
// the shift tables are laid out as boards, a1 first
// clang-format off
constexpr std::array<uint64_t, 64> BISHOP_MAGICS = {
    0x0002020202020200ULL, 0x0408014102060800ULL, 0x0090041040489000ULL, 0x00020A02000404A8ULL,
    0x600404202C0040A0ULL, 0x8C01100210802300ULL, 0x80140A0104221010ULL, 0x0000104104104000ULL,
    0x4440100250110221ULL, 0x8000025248020180ULL, 0x2080040400A20400ULL, 0x40400404008A4000ULL,
    0x008001104002804BULL, 0x0440120282206630ULL, 0x026C020090841040ULL, 0x0480208208010441ULL,
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x0006E080100C3040ULL, 0x0501044A11041800ULL, 0x9020300008004045ULL, 0x0000404004010200ULL,
    0x0000840005802000ULL, 0x000400208100A000ULL, 0x0018020104612400ULL, 0x01004081010C0101ULL,
    0x000202A000400800ULL, 0x0308122280100401ULL, 0x0002003000C60181ULL, 0x0401200800030050ULL,
    0x0004200200082080ULL, 0x30808112011F0080ULL, 0x0408720404008086ULL, 0xE084010040802C00ULL,
    0x1130884410004080ULL, 0x1010490808006050ULL, 0x0020120110000100ULL, 0x2009004208000080ULL,
    0x010108210040CC01ULL, 0x82A000B108410202ULL, 0x0809014400808C08ULL, 0x4001880500404300ULL,
    0x400500E210400020ULL, 0x4200888808425001ULL, 0x0010090080902144ULL, 0x8000000242120410ULL,
    0x4004106002440000ULL, 0x2084222002022000ULL, 0x042208220084000AULL, 0x5291040880920232ULL,
    0x0000104104104000ULL, 0x2A00020044048402ULL, 0x0000810202621800ULL, 0x042640084C420202ULL,
    0x0000000010020210ULL, 0x0004604010424084ULL, 0x0208041050010100ULL, 0x0002020202020200ULL,
};
constexpr std::array<int, 64> BISHOP_SHIFTS = {
    58, 59, 59, 59, 59, 59, 59, 58,
    59, 59, 59, 59, 59, 59, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 59, 59, 59, 59, 59, 59,
    58, 59, 59, 59, 59, 59, 59, 58,
};
constexpr std::array<uint64_t, 64> ROOK_MAGICS = {
    0x0080001020400080ULL, 0x0840002000100840ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0080002040800100ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x0000080080100080ULL,
    0x0880040080080080ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x00FFFCDDFCED714AULL, 0x180A22010050C482ULL, 0x00FFFE6DFE76B9A6ULL, 0x808C100004082101ULL,
    0x0802001004082002ULL, 0x0C4100021400280BULL, 0x0014010090084224ULL, 0x0001FFFAABFAD1A2ULL,
};
constexpr std::array<int, 64> ROOK_SHIFTS = {
    52, 53, 53, 53, 53, 53, 53, 52,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 53, 54, 53, 53, 53, 53, 53,
};
// clang-format on

Magic rook_magics[64];
Magic bishop_magics[64];
Bitboard rook_pseudo[64];
Bitboard bishop_pseudo[64];

// One stretch per square, sized by its mask so that a square whose
// multiplier needs fewer index bits uses only the front of its stretch.
#ifdef KORVALE_PEXT
using SliceEntry = uint16_t;  // a rook's lines hold 14 squares, a bishop's 13 at most
#else
using SliceEntry = Bitboard;
#endif
static SliceEntry rook_table[102400];
static SliceEntry bishop_table[5248];

// The squares a slider on s reaches along direction d on an empty board.
static Bitboard walk_ray(Square s, const int (&d)[2]) {
    Bitboard ray = 0;
    int r = rank_of(s) + d[0], f = file_of(s) + d[1];
    for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += d[0], f += d[1]) ray |= bit[r * 8 + f];
    return ray;
}

static constexpr int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
static constexpr int BISHOP_DIRS[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// The relevant occupancy: the rays on an empty board without their last square.
static Bitboard relevant_mask(Square s, const int (&dirs)[4][2]) {
    Bitboard mask = 0;
    for (const auto& d : dirs) {
        int r = rank_of(s) + d[0], f = file_of(s) + d[1];
        for (; r + d[0] >= 0 && r + d[0] < 8 && f + d[1] >= 0 && f + d[1] < 8; r += d[0], f += d[1])
            mask |= bit[r * 8 + f];
    }
    return mask;
}

// The tables are filled at start-up, so each attack set is made from the
// four empty-board rays, each cut at its first blocker (the lowest square
// for a ray that climbs, the highest for one that falls), not by walking.
static void fill_kind(Magic* magics, SliceEntry* table, const std::array<uint64_t, 64>& multipliers,
                      const std::array<int, 64>& shifts, const int (&dirs)[4][2]) {
    Bitboard rays[4][64];
    bool climbs[4];
    for (int k = 0; k < 4; ++k) {
        climbs[k] = dirs[k][0] * 8 + dirs[k][1] > 0;
        for (Square s = 0; s < 64; ++s) rays[k][s] = walk_ray(s, dirs[k]);
    }
    SliceEntry* next = table;
    for (Square s = 0; s < 64; ++s) {
        Magic& m = magics[s];
        m.mask = relevant_mask(s, dirs);
#ifdef KORVALE_PEXT
        m.lines = rays[0][s] | rays[1][s] | rays[2][s] | rays[3][s];
        (void)multipliers;
#else
        m.multiplier = multipliers[s];
#endif
        m.shift = shifts[s];
        SliceEntry* slice = next;
        m.slice = slice;
        next += size_t(1) << square_count(m.mask);
        // every subset of the mask, by the carry through its bits
        Bitboard occ = 0;
        do {
            Bitboard attacks = 0;
            for (int k = 0; k < 4; ++k) {
                Bitboard ray = rays[k][s], blockers = ray & occ;
                if (blockers)
                    ray ^= rays[k][climbs[k] ? lsb_index(blockers) : 63 - std::countl_zero(blockers)];
                attacks |= ray;
            }
#ifdef KORVALE_PEXT
            slice[slider_index(m, occ)] = SliceEntry(_pext_u64(attacks, m.lines));
#else
            slice[slider_index(m, occ)] = attacks;
#endif
            occ = (occ - m.mask) & m.mask;
        } while (occ);
    }
}

void init_magics() {
    fill_kind(bishop_magics, bishop_table, BISHOP_MAGICS, BISHOP_SHIFTS, BISHOP_DIRS);
    fill_kind(rook_magics, rook_table, ROOK_MAGICS, ROOK_SHIFTS, ROOK_DIRS);
}

void init_slider_pseudo() {
    for (Square s = 0; s < 64; ++s) {
        rook_pseudo[s] = magic_lookup(rook_magics[s], 0);
        bishop_pseudo[s] = magic_lookup(bishop_magics[s], 0);
    }
}
