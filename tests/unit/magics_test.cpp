// Slider lookups against a plain walk of the board, for every occupancy
// that can matter, plus the worked examples and the empty-board sets.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "board/bitboards.h"
#include "board/magics.h"
#include "tests/support/test_support.h"

namespace {

using Directions = int[4][2];  // (rank step, file step)
constexpr Directions ROOK_LINES = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Directions BISHOP_LINES = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Whether rank r and file f lie on the board.
bool on_board(int r, int f) { return r >= 0 && r < 8 && f >= 0 && f < 8; }

// Attacks of a slider on s: each line up to and including the first occupied square.
Bitboard walk(Square s, Bitboard occ, const Directions& dirs) {
    Bitboard result = 0;
    for (const auto& d : dirs)
        for (int r = s / 8 + d[0], f = s % 8 + d[1]; on_board(r, f); r += d[0], f += d[1]) {
            result |= Bitboard(1) << (r * 8 + f);
            if (occ >> (r * 8 + f) & 1) break;
        }
    return result;
}

// The squares whose occupancy can change the walk: each line without its edge square.
Bitboard relevant(Square s, const Directions& dirs) {
    Bitboard result = 0;
    for (const auto& d : dirs)
        for (int r = s / 8 + d[0], f = s % 8 + d[1]; on_board(r + d[0], f + d[1]); r += d[0], f += d[1])
            result |= Bitboard(1) << (r * 8 + f);
    return result;
}

struct SliderKind {
    const char* name;
    const Magic* magics;
    const Directions& dirs;
    Bitboard (*lookup)(Square, Bitboard);
};

const SliderKind SLIDERS[] = {
    {"rook", rook_magics, ROOK_LINES, rook_attacks},
    {"bishop", bishop_magics, BISHOP_LINES, bishop_attacks},
};

}  // namespace

TEST(Magics, MasksHoldTheRelevantSquares) {
    for (const SliderKind& k : SLIDERS)
        for (Square s = 0; s < 64; ++s) {
            EXPECT_EQ(k.magics[s].mask, relevant(s, k.dirs)) << k.name << " " << names(bit[s]);
            // the slice must have room for every index the shift can give
            EXPECT_LE(64 - k.magics[s].shift, std::popcount(k.magics[s].mask)) << k.name << s;
        }
    const struct {
        const char* square;
        int rook, bishop;
    } sizes[] = {{"a1", 12, 6}, {"h8", 12, 6}, {"a4", 11, 5}, {"d1", 11, 5}, {"b2", 10, 5},
                 {"c3", 10, 7}, {"f6", 10, 7}, {"d4", 10, 9}, {"e5", 10, 9}, {"b7", 10, 5}};
    for (const auto& c : sizes) {
        EXPECT_EQ(std::popcount(rook_magics[sq(c.square)].mask), c.rook) << c.square;
        EXPECT_EQ(std::popcount(bishop_magics[sq(c.square)].mask), c.bishop) << c.square;
    }
}

// Every subset of every mask, alone and with squares outside the mask
// occupied as well (the slider's own square among them): the lookup must
// equal the walk over the subset.
TEST(Magics, EveryOccupancyOfEveryMaskMatchesTheWalk) {
    for (const SliderKind& k : SLIDERS)
        for (Square s = 0; s < 64; ++s) {
            Bitboard mask = k.magics[s].mask;
            const Bitboard noise[] = {0, ~mask, ~mask & std::rotl(0x9E3779B97F4A7C15ULL, s)};
            int mismatches = 0;
            Bitboard occ = 0;
            do {
                Bitboard want = walk(s, occ, k.dirs);
                for (Bitboard extra : noise)
                    if (k.lookup(s, occ | extra) != want && ++mismatches <= 3)
                        ADD_FAILURE()
                            << k.name << " on " << names(bit[s]) << " occ " << names(occ | extra) << ": got "
                            << names(k.lookup(s, occ | extra)) << ", want " << names(want);
                occ = (occ - mask) & mask;  // next subset of the mask
            } while (occ);
            EXPECT_EQ(mismatches, 0) << k.name << " on " << names(bit[s]);
        }
}

TEST(Magics, WorkedLookups) {
    const struct {
        const char* what;
        Bitboard got;
        const char* want;
    } cases[] = {
        {"rook a1 {a3 c1}", rook_attacks(sq("a1"), squares("a3 c1")), "a2 a3 b1 c1"},
        {"rook h8 {h1 a8}", rook_attacks(sq("h8"), squares("h1 a8")),
         "h1 h2 h3 h4 h5 h6 h7 a8 b8 c8 d8 e8 f8 g8"},
        {"rook a1 {a8 h1} beyond the mask", rook_attacks(sq("a1"), squares("a8 h1")),
         "a2 a3 a4 a5 a6 a7 a8 b1 c1 d1 e1 f1 g1 h1"},
        {"rook e4 boxed in", rook_attacks(sq("e4"), squares("e5 e3 d4 f4 e8 a4")), "e5 e3 d4 f4"},
        {"bishop c1 {e3}", bishop_attacks(sq("c1"), squares("e3")), "b2 a3 d2 e3"},
        {"bishop c1 {e3 f4 g5}", bishop_attacks(sq("c1"), squares("e3 f4 g5")), "b2 a3 d2 e3"},
        {"bishop h1 {}", bishop_attacks(sq("h1"), 0), "g2 f3 e4 d5 c6 b7 a8"},
        {"queen d4 {d6 f6 b2}", piece_attacks(QUEEN, sq("d4"), squares("d6 f6 b2")),
         "d5 d6 d3 d2 d1 a4 b4 c4 e4 f4 g4 h4 e5 f6 c5 b6 a7 e3 f2 g1 c3 b2"},
        {"knight g1 ignores occupancy", piece_attacks(KNIGHT, sq("g1"), ~Bitboard(0)), "e2 f3 h3"},
        {"king h8", piece_attacks(KING, sq("h8"), 0), "g8 g7 h7"},
    };
    for (const auto& c : cases) EXPECT_EQ(names(c.got), names(squares(c.want))) << c.what;
    EXPECT_EQ(std::popcount(rook_attacks(sq("e4"), 0)), 14);
    EXPECT_EQ(std::popcount(bishop_attacks(sq("d4"), 0)), 13);
}

TEST(Magics, EmptyBoardSetsMatchTheLookups) {
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(rook_pseudo[s], rook_attacks(s, 0)) << names(bit[s]);
        EXPECT_EQ(bishop_pseudo[s], bishop_attacks(s, 0)) << names(bit[s]);
        EXPECT_EQ(rook_pseudo[s], walk(s, 0, ROOK_LINES)) << names(bit[s]);
        EXPECT_EQ(bishop_pseudo[s], walk(s, 0, BISHOP_LINES)) << names(bit[s]);
        EXPECT_EQ(std::popcount(rook_pseudo[s]), 14);
    }
    EXPECT_EQ(std::popcount(bishop_pseudo[sq("a1")]), 7);
    EXPECT_EQ(std::popcount(bishop_pseudo[sq("b3")]), 9);
    EXPECT_EQ(std::popcount(bishop_pseudo[sq("c3")]), 11);
    EXPECT_EQ(std::popcount(bishop_pseudo[sq("e5")]), 13);
}
