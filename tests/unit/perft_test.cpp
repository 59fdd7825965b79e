// Perft over the reference positions: every depth listed in the data file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

namespace {

struct PerftCase {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] = perft(d)
};

std::vector<PerftCase> load_cases() {
    std::vector<PerftCase> cases;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/standard.epd");
    std::string line;
    while (std::getline(in, line)) {
        size_t semi = line.find(" ;");
        if (semi == std::string::npos) continue;
        PerftCase c{line.substr(0, semi), {}};
        std::istringstream fields(line.substr(semi));
        std::string tag;
        uint64_t n;
        while (fields >> tag >> n) c.counts.push_back(n);
        cases.push_back(c);
    }
    return cases;
}

// Sanitized builds run every position, but not its most expensive depths.
#ifdef KORVALE_SANITIZE_BUILD
constexpr uint64_t MAX_LEAVES = 200000;
#else
constexpr uint64_t MAX_LEAVES = UINT64_MAX;
#endif

Board board;

}  // namespace

TEST(Perft, ReferencePositionsAtEveryListedDepth) {
    std::vector<PerftCase> cases = load_cases();
    ASSERT_EQ(cases.size(), 40u);
    for (const PerftCase& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen.c_str())) << c.fen;
        for (size_t d = 1; d <= c.counts.size(); ++d) {
            if (c.counts[d - 1] > MAX_LEAVES) break;
            // ply 1: counted like the root, without the root's listing
            EXPECT_EQ(perft(board, unsigned(d), 1), c.counts[d - 1]) << c.fen << " depth " << d;
        }
    }
}
