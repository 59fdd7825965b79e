// The deep perft counts that the default test run leaves out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

// The deeper Chess960 counts: each ";Dk n" of a line is perft k.
TEST(PerftDeep, Chess960PositionsDepths5And6) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/chess960_deep.epd");
    int positions = 0;
    for (std::string line; std::getline(in, line);) {
        size_t semi = line.find(" ;");
        if (line.empty() || line[0] == '#' || semi == std::string::npos) continue;
        std::string fen = line.substr(0, semi);
        ASSERT_TRUE(set_fen(board, fen.c_str(), true)) << fen;
        ++positions;
        std::istringstream fields(line.substr(semi));
        std::string tag;
        uint64_t n;
        while (fields >> tag >> n)
            EXPECT_EQ(perft(board, unsigned(std::stoi(tag.substr(2))), 1), n) << fen << " " << tag;
    }
    EXPECT_EQ(positions, 10);
}
