// Searches on several threads: the node limit counts all of them, a limit
// far below the first iteration still leaves the main thread a move, and
// their records come and go with the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tests/support/test_support.h"

namespace {

const char* const MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

class ThreadedSearch : public ::testing::Test {
  protected:
    Board b;

    void SetUp() override {
        ASSERT_TRUE(hash_resize(uint64_t(4) << 20));
        hash_clear();
        ASSERT_TRUE(set_fen(b, MIDDLEGAME));
    }
    void TearDown() override {
        threads_free();
        hash_free();
        search_stop = false;
    }

    bool legal(Move best) {
        Move list[MAX_MOVES];
        Move* end = gen_moves(b, list, SEARCHED_PROMOTIONS);
        return std::any_of(list, end, [&](Move m) { return same_move(m, best); });
    }
};

}  // namespace

TEST_F(ThreadedSearch, NodeLimitCountsEveryThread) {
    ASSERT_EQ(threads_resize(4), 4);
    const uint64_t limit = 60000;
    testing::internal::CaptureStdout();
    Move best = think(b, {.nodes = limit, .threads = 4});
    testing::internal::GetCapturedStdout();
    helpers_wait();  // their last counts are in
    // reached, and passed by at most what the threads counted between
    // their last tests (at most 512 each, seen by one test or two at once)
    // and the little they count as the search unwinds
    uint64_t total = nodes_total(main_worker);
    EXPECT_GE(total, limit);
    EXPECT_LE(total, limit + 4 * 1024 + 512);
    EXPECT_LT(main_worker.nodes, limit);  // the others did their share
    EXPECT_TRUE(legal(best)) << text(best);
}

TEST_F(ThreadedSearch, LimitBelowTheFirstIterationStillGivesAMove) {
    // the helpers' counts reach the limit at once, but may end the search
    // only once the main thread's first iteration is under way
    ASSERT_EQ(threads_resize(4), 4);
    for (int round = 0; round < 20; ++round) {
        testing::internal::CaptureStdout();
        Move best = think(b, {.nodes = 1, .threads = 4});
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(legal(best)) << "round " << round << ": " << text(best);
        EXPECT_EQ(out.rfind("info score cp ", 0), 0u) << out;
    }
}

TEST_F(ThreadedSearch, RecordsFollowTheThreadCount) {
    struct Case {
        int asked, made;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-7, 1}, {5, 5}, {2, 2}};
    for (const Case& c : cases) EXPECT_EQ(threads_resize(c.asked), c.made) << c.asked;
    // a search asks for no more threads than have records
    testing::internal::CaptureStdout();
    Move best = think(b, {.depth = 5, .threads = 8});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(legal(best)) << text(best);
}
