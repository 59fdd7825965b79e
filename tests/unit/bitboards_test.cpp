// Geometry and step-attack tables, and the bit helpers every loop relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <string>

#include "board/bitboards.h"
#include "board/types.h"
#include "tests/support/test_support.h"

namespace {

// Checks the board tables and bit helpers in two ways: against squares written out by hand, and
// against answers worked out from coordinates, with a square numbered rank * 8 + file (a1 = 0, h8
// = 63). Hand-written tables go through expect_sets, which compares both sides as square names, so
// a failure shows squares and not a bare number. The tests only read the tables, which main fills
// before any test runs, so they depend on no order among themselves.
struct SetCase {
    const char* what;
    Bitboard got;
    // Squares may be listed in any order: the text becomes a set before it is compared, so "a4 a3
    // a2 a1" expects the same as "a1 a2 a3 a4".
    const char* want;
};

// Compares each table entry with its expected squares.
void expect_sets(const SetCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(names(cases[i].got), names(squares(cases[i].want))) << cases[i].what;
}

}  // namespace

// No case passes the empty set, which has no lowest square to find.
TEST(BitHelpers, LsbIndexFindsTheLowestSquare) {
    struct {
        Bitboard b;
        Square want;
    } cases[] = {
        {squares("a1"), 0}, {squares("h8"), 63},    {squares("c1 h8"), 2},
        {~Bitboard(0), 0},  {squares("g8 h8"), 62}, {0x8000000000000001ULL, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(lsb_index(c.b), c.want) << names(c.b);
    // every single square, and every square with all higher ones set
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(lsb_index(Bitboard(1) << i), i);
        // A single square cannot tell a search from the bottom from one from the top. Here the i
        // lowest bits are cleared and the rest stay set: i = 3 leaves squares 3 to 63, and only a
        // search from the bottom answers 3.
        EXPECT_EQ(lsb_index(~Bitboard(0) << i), i);
    }
}

TEST(BitHelpers, PopLsbVisitsSquaresInAscendingOrder) {
    Bitboard b = squares("h8 a1 e4 d4 b7");
    // The n < 5 in the loop keeps writes inside this array, and ends the loop, even if pop_lsb did
    // not remove the bit it returns.
    Square seen[5];
    int n = 0;
    while (b && n < 5) seen[n++] = pop_lsb(b);
    EXPECT_EQ(b, 0u);
    // Fatal, since the loop below reads all five elements and those past n would be uninitialized.
    ASSERT_EQ(n, 5);
    const Square want[5] = {sq("a1"), sq("d4"), sq("e4"), sq("b7"), sq("h8")};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[i], want[i]) << i;
}

// Both the instruction and the arithmetic form, exact for every size of
// set: builds differ in which one runs.
TEST(BitHelpers, SquareCountIsExactUpToTheWholeBoard) {
    // Each lambda has a type of its own; the unary plus turns both into the one function pointer
    // type that the braced list needs.
    for (int (*count)(Bitboard) : {+[](Bitboard b) { return square_count(b); },
                                   +[](Bitboard b) { return square_count_portable(b); }}) {
        EXPECT_EQ(count(0), 0);
        EXPECT_EQ(count(rank_bb[1]), 8);  // the white pawns at the start
        EXPECT_EQ(count(squares("a1 h8")), 2);
        EXPECT_EQ(count(~Bitboard(0)), 64);
        // Both ends need a guard, because shifting a 64-bit value by 64 is undefined: n = 64 would
        // do so when building low, n = 0 when moving it to the top.
        for (int n = 0; n <= 64; ++n) {
            // packed at the bottom, packed at the top, and every square but
            // n spread ones
            Bitboard low = n == 64 ? ~Bitboard(0) : (Bitboard(1) << n) - 1, spread = 0;
            // 37 is odd, so i * 37 % 64 never repeats for i below 64 and spread holds exactly n
            // squares: 0, 37, 10 and 47 for n = 4, which leaves 60 in its complement.
            for (int i = 0; i < n; ++i) spread |= Bitboard(1) << (i * 37 % 64);
            EXPECT_EQ(count(low), n);
            EXPECT_EQ(count(n == 0 ? 0 : low << (64 - n)), n);
            EXPECT_EQ(count(~spread), 64 - n);
        }
    }
}

TEST(Geometry, RanksFilesAndNeighbours) {
    const SetCase cases[] = {
        {"rank 1", rank_bb[0], "a1 b1 c1 d1 e1 f1 g1 h1"},
        {"rank 8", rank_bb[7], "a8 b8 c8 d8 e8 f8 g8 h8"},
        {"file a", file_bb[0], "a1 a2 a3 a4 a5 a6 a7 a8"},
        {"file h", file_bb[7], "h1 h2 h3 h4 h5 h6 h7 h8"},
        {"promotion rank White", promotion_rank[WHITE], "a8 b8 c8 d8 e8 f8 g8 h8"},
        {"promotion rank Black", promotion_rank[BLACK], "a1 b1 c1 d1 e1 f1 g1 h1"},
        {"start rank White", start_rank[WHITE], "a2 b2 c2 d2 e2 f2 g2 h2"},
        {"start rank Black", start_rank[BLACK], "a7 b7 c7 d7 e7 f7 g7 h7"},
    };
    expect_sets(cases, std::size(cases));
    // An edge file has one neighbour; a mask shifted without care would bring in the file on the
    // opposite edge.
    EXPECT_EQ(adjacent_files[0], file_bb[1]);
    EXPECT_EQ(adjacent_files[7], file_bb[6]);
    EXPECT_EQ(adjacent_files[3], file_bb[2] | file_bb[4]);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(bit[s], Bitboard(1) << s);
}

TEST(Geometry, PawnStructureMasks) {
    Bitboard all_but_rank1 = ~rank_bb[0], all_but_rank8 = ~rank_bb[7];
    // Ranks are indexed from White's side for both colours, and the pawn's own rank is left out:
    // from index 3 White has 4 to 7 ahead, Black 2 to 0.
    EXPECT_EQ(in_front[WHITE][7], 0u);
    EXPECT_EQ(in_front[BLACK][0], 0u);
    EXPECT_EQ(in_front[WHITE][0], all_but_rank1);
    EXPECT_EQ(in_front[BLACK][7], all_but_rank8);
    EXPECT_EQ(in_front[WHITE][3], rank_bb[4] | rank_bb[5] | rank_bb[6] | rank_bb[7]);
    EXPECT_EQ(in_front[BLACK][3], rank_bb[0] | rank_bb[1] | rank_bb[2]);

    // A passed mask covers the pawn's file and its neighbours, strictly ahead: three files by four
    // ranks, 12 squares, from e4, but only two files from a5.
    const SetCase cases[] = {
        {"passed White e4", passed_mask[WHITE][sq("e4")], "d5 d6 d7 d8 e5 e6 e7 e8 f5 f6 f7 f8"},
        {"passed Black a5", passed_mask[BLACK][sq("a5")], "a4 a3 a2 a1 b4 b3 b2 b1"},
        {"passed White h7", passed_mask[WHITE][sq("h7")], "g8 h8"},
        {"passed White a8", passed_mask[WHITE][sq("a8")], ""},
        {"passed Black e1", passed_mask[BLACK][sq("e1")], ""},
        {"passed Black h2", passed_mask[BLACK][sq("h2")], "g1 h1"},
        {"file ahead White e4", file_ahead[WHITE][sq("e4")], "e5 e6 e7 e8"},
        {"file ahead Black e7", file_ahead[BLACK][sq("e7")], "e6 e5 e4 e3 e2 e1"},
        {"file ahead White a7", file_ahead[WHITE][sq("a7")], "a8"},
        {"file ahead Black h1", file_ahead[BLACK][sq("h1")], ""},
    };
    expect_sets(cases, std::size(cases));
}

TEST(Geometry, StepAttacksAtTheEdges) {
    // Pawn rows include squares where no pawn can stand, as the table is defined there too: a
    // white pawn on e1 would attack d2 and f2.
    const SetCase cases[] = {
        {"knight a1", knight_att[sq("a1")], "b3 c2"},
        {"knight g1", knight_att[sq("g1")], "e2 f3 h3"},
        {"knight h8", knight_att[sq("h8")], "f7 g6"},
        {"knight b7", knight_att[sq("b7")], "a5 c5 d6 d8"},
        {"knight e4", knight_att[sq("e4")], "d2 f2 c3 g3 c5 g5 d6 f6"},
        {"king h8", king_att[sq("h8")], "g8 g7 h7"},
        {"king a1", king_att[sq("a1")], "a2 b1 b2"},
        {"king a5", king_att[sq("a5")], "a4 b4 b5 a6 b6"},
        {"king e4", king_att[sq("e4")], "d3 e3 f3 d4 f4 d5 e5 f5"},
        {"pawn White a2", pawn_att[WHITE][sq("a2")], "b3"},
        {"pawn White h2", pawn_att[WHITE][sq("h2")], "g3"},
        {"pawn Black h7", pawn_att[BLACK][sq("h7")], "g6"},
        {"pawn Black a7", pawn_att[BLACK][sq("a7")], "b6"},
        {"pawn White e8", pawn_att[WHITE][sq("e8")], ""},
        {"pawn Black e8", pawn_att[BLACK][sq("e8")], "d7 f7"},
        {"pawn White e1", pawn_att[WHITE][sq("e1")], "d2 f2"},
        {"pawn Black a1", pawn_att[BLACK][sq("a1")], ""},
    };
    expect_sets(cases, std::size(cases));
}

// A wrap across the a/h edge shows up as a broken symmetry or a wrong total.
TEST(Geometry, StepAttacksAreSymmetricAndNeverWrap) {
    // Each knight direction fits on the board from 6 x 7 squares: 8 x 42 = 336. A king has 56
    // starting squares for each of four straight steps and 49 for each of four diagonal ones: 224
    // + 196 = 420.
    int knight_total = 0, king_total = 0;
    for (int s = 0; s < 64; ++s) {
        knight_total += std::popcount(knight_att[s]);
        king_total += std::popcount(king_att[s]);
        for (int t = 0; t < 64; ++t) {
            // Rank and file are compared apart because square numbers hide the edge: h4 is 31 and
            // a5 is 32, yet their files differ by 7.
            int dr = std::abs(t / 8 - s / 8), df = std::abs(t % 8 - s % 8);
            bool knight = (dr == 1 && df == 2) || (dr == 2 && df == 1);
            bool king = dr <= 1 && df <= 1 && s != t;
            EXPECT_EQ(bool(knight_att[s] & bit[t]), knight) << names(bit[s]) << names(bit[t]);
            EXPECT_EQ(bool(king_att[s] & bit[t]), king) << names(bit[s]) << names(bit[t]);
            // a white pawn on s attacks t exactly when a black pawn on t attacks s
            bool white_pawn = t / 8 == s / 8 + 1 && df == 1;
            EXPECT_EQ(bool(pawn_att[WHITE][s] & bit[t]), white_pawn);
            // The indices are swapped on purpose: over all pairs of s and t, the one condition
            // checks the whole table of both colours.
            EXPECT_EQ(bool(pawn_att[BLACK][t] & bit[s]), white_pawn);
        }
    }
    EXPECT_EQ(knight_total, 336);
    EXPECT_EQ(king_total, 420);
}

TEST(Geometry, BetweenAndRayBeyond) {
    // between leaves out its first square but holds its second, so swapping the two changes the
    // set. For ray_beyond the second square gives only the direction: the ray starts next to the
    // first square, passes the second and runs to the edge.
    const SetCase cases[] = {
        {"between a1 h8", between[sq("a1")][sq("h8")], "b2 c3 d4 e5 f6 g7 h8"},
        {"between h8 a1", between[sq("h8")][sq("a1")], "g7 f6 e5 d4 c3 b2 a1"},
        {"between a1 c3", between[sq("a1")][sq("c3")], "b2 c3"},
        {"between a1 b3", between[sq("a1")][sq("b3")], ""},
        {"between e4 e4", between[sq("e4")][sq("e4")], ""},
        {"between e4 e5", between[sq("e4")][sq("e5")], "e5"},
        {"between e1 e8", between[sq("e1")][sq("e8")], "e2 e3 e4 e5 e6 e7 e8"},
        {"between h1 a8", between[sq("h1")][sq("a8")], "g2 f3 e4 d5 c6 b7 a8"},
        {"between h4 a4", between[sq("h4")][sq("a4")], "g4 f4 e4 d4 c4 b4 a4"},
        {"between h1 a2", between[sq("h1")][sq("a2")], ""},
        {"ray a1 c3", ray_beyond[sq("a1")][sq("c3")], "b2 c3 d4 e5 f6 g7 h8"},
        {"ray e4 e2", ray_beyond[sq("e4")][sq("e2")], "e3 e2 e1"},
        {"ray e4 h4", ray_beyond[sq("e4")][sq("f4")], "f4 g4 h4"},
        {"ray d4 b6", ray_beyond[sq("d4")][sq("b6")], "c5 b6 a7"},
        {"ray h1 g2", ray_beyond[sq("h1")][sq("g2")], "g2 f3 e4 d5 c6 b7 a8"},
        {"ray e4 e4", ray_beyond[sq("e4")][sq("e4")], ""},
        {"ray a1 b3", ray_beyond[sq("a1")][sq("b3")], ""},
        {"ray a1 h1", ray_beyond[sq("a1")][sq("h1")], "b1 c1 d1 e1 f1 g1 h1"},
    };
    expect_sets(cases, std::size(cases));
}

// Every pair: aligned squares get the walked line, others nothing.
TEST(Geometry, BetweenAndRayBeyondAgreeWithCoordinates) {
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            int dr = b / 8 - a / 8, df = b % 8 - a % 8;
            // a != b must be asked apart, since equal squares have dr = df = 0 and would count as
            // aligned.
            bool aligned = a != b && (dr == 0 || df == 0 || std::abs(dr) == std::abs(df));
            if (!aligned) {
                EXPECT_EQ(between[a][b], 0u) << names(bit[a]) << "-" << names(bit[b]);
                EXPECT_EQ(ray_beyond[a][b], 0u) << names(bit[a]) << "-" << names(bit[b]);
                // The walk below fits aligned squares only: from a1 to b3 it would take two
                // diagonal steps and end on c3.
                continue;
            }
            // On a line the differences are equal or one is zero, so the larger is the number of
            // steps. From h4 to a4, df = -7 gives seven steps with step_r = 0 and step_f = -1.
            int steps = std::max(std::abs(dr), std::abs(df));
            int step_r = (dr > 0) - (dr < 0), step_f = (df > 0) - (df < 0);
            Bitboard line = 0, ray = 0;
            // Starting at 1 leaves out a, and ending at steps takes in b: a1 to c3 sets squares 9
            // and 18, b2 and c3.
            for (int i = 1; i <= steps; ++i) line |= bit[(a / 8 + i * step_r) * 8 + a % 8 + i * step_f];
            // The walk tests rank and file separately, as a step right from h4 would otherwise go
            // on at a5.
            for (int r = a / 8 + step_r, f = a % 8 + step_f; r >= 0 && r < 8 && f >= 0 && f < 8;
                 r += step_r, f += step_f)
                ray |= bit[r * 8 + f];
            EXPECT_EQ(between[a][b], line) << names(bit[a]) << "-" << names(bit[b]);
            EXPECT_EQ(ray_beyond[a][b], ray) << names(bit[a]) << "-" << names(bit[b]);
        }
}
