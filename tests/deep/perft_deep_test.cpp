// The deep perft counts that the default test run leaves out.
#include <gtest/gtest.h>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

static Board board;

TEST(PerftDeep, StartPositionDepth6) {
    ASSERT_TRUE(set_fen(board, START_FEN));
    EXPECT_EQ(perft(board, 6, 1), 119060324u);
}

TEST(PerftDeep, SecondPositionDepth5) {
    ASSERT_TRUE(set_fen(board, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    EXPECT_EQ(perft(board, 5, 1), 193690690u);
}
