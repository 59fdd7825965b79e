// position: a game of any length is played, and keeps the history that the
// draw test reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/search.h"
#include "uci/uci.h"

namespace {

const std::string LOCKED = "fen 8/8/3k4/1p1p1p2/1P1P1P2/3K4/P7/8 w - - 0 1 moves";

// plies king moves after a2a3 in LOCKED, on laps of 18 and 17 squares: no
// position comes back within a hundred plies.
std::string king_laps(int plies) {
    const char* const white[] = {"d3", "e3", "f3", "g3", "h3", "h2", "h1", "g1", "f1",
                                 "e1", "d1", "c1", "b1", "a1", "a2", "b3", "c3"};
    const char* const black[] = {"d6", "e6", "f6", "g6", "h6", "h7", "h8", "g8", "f8",
                                 "e8", "d8", "c8", "b8", "a8", "a7", "a6", "b6", "c6"};
    std::string moves;
    for (int i = 0, n = 0; n < plies; ++i) {
        moves += std::string(" ") + black[i % 18] + black[(i + 1) % 18];
        if (++n < plies) moves += std::string(" ") + white[i % 17] + white[(i + 1) % 17];
        ++n;
    }
    return moves;
}

}  // namespace

TEST(PositionCommand, AnyGameLengthKeepsTheHistoryTheDrawTestReads) {
    // After the last pawn move the kings walk 99 plies, so the fifty-move
    // count ends at 99: the draw test then reads back to the pawn move. The
    // rounds of king moves before it make games of 100 to 1780 plies, which
    // move the points where old history is dropped through the whole walk.
    const std::string ending = " a2a3" + king_laps(99);
    position_command((LOCKED + ending).c_str());
    ASSERT_EQ(game_board.st->rule50, 99);
    std::vector<uint64_t> keys;
    for (int k = 0; k < DRAW_HISTORY; ++k) keys.push_back((game_board.st - k)->key);

    std::string rounds;
    for (int n = 0; n <= 420; ++n, rounds += " d3e3 d6e6 e3d3 e6d6") {
        position_command((LOCKED + rounds + ending).c_str());
        ASSERT_EQ(game_board.st->rule50, 99) << n << " rounds";
        ASSERT_GE(game_board.st - game_board.states, DRAW_HISTORY - 1) << n << " rounds";
        for (int k = 0; k < DRAW_HISTORY; ++k)
            ASSERT_EQ((game_board.st - k)->key, keys[k]) << n << " rounds, " << k << " plies back";
    }
}
