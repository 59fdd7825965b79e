// The transposition table, built once per entry layout.
#include <gtest/gtest.h>

#include "search/tt.h"

namespace {

#ifdef KORVALE_TT24
constexpr bool WIDE = true;
#else
constexpr bool WIDE = false;
#endif

class TransTableTest : public ::testing::Test {
  protected:
    void TearDown() override { hash_free(); }
};

HashHit probe(uint64_t key) {
    HashHit hit{};
    EXPECT_TRUE(hash_probe(key, hit));
    return hit;
}

}  // namespace

TEST_F(TransTableTest, SlotCountsForTheAdvertisedSizes) {
    struct Case {
        uint64_t mb, slots16, slots24;
    } cases[] = {{1, 65536, 32768}, {32, 2097152, 1048576}, {48, 2097152, 2097152}, {64, 4194304, 2097152}};
    for (const Case& c : cases) {
        ASSERT_TRUE(hash_resize(c.mb << 20));
        EXPECT_EQ(tt.count, WIDE ? c.slots24 : c.slots16) << c.mb << " MB";
    }
}

TEST_F(TransTableTest, SameSizeKeepsContentsAndGrowingZeroesOnlyTheNewPart) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    uint64_t key = 12345;
    hash_store(key, 0, 5, BOUND_EXACT, 77, 11, 0x1234);
    HashEntry* before = tt.entries;
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    EXPECT_EQ(tt.entries, before);
    EXPECT_EQ(probe(key).score, 77);

    uint64_t old_count = tt.count;
    ASSERT_TRUE(hash_resize(uint64_t(2) << 20));
    EXPECT_EQ(tt.count, 2 * old_count);
    EXPECT_EQ(probe(key).score, 77);  // the old half is kept where it lies
    const unsigned char* added = reinterpret_cast<const unsigned char*>(tt.entries + old_count);
    size_t bytes = size_t(old_count * sizeof(HashEntry));
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += added[i] != 0;
    EXPECT_EQ(nonzero, 0u);
}

TEST_F(TransTableTest, RefusesBudgetsItCannotHold) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    uint64_t count = tt.count;
    EXPECT_FALSE(hash_resize(10));                 // not even one entry
    EXPECT_FALSE(hash_resize(uint64_t(1) << 62));  // no machine has this
    EXPECT_EQ(tt.count, count);
}

TEST_F(TransTableTest, KeyBitsAboveTheSixtySecondAreNotCompared) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    uint64_t key = 0x0123456789ABCDEFULL;
    hash_store(key, 0, 3, BOUND_LOWER, -40, 5, 0x55);
    HashHit hit{};
    EXPECT_TRUE(hash_probe(key ^ (uint64_t(3) << 62), hit));
    EXPECT_FALSE(hash_probe(key ^ (uint64_t(1) << 40), hit));
    EXPECT_EQ(hit.bound, BOUND_LOWER);
    EXPECT_EQ(hit.eval, 5);
    EXPECT_EQ(hit.move, 0x55u);
    EXPECT_EQ(hit.depth, 3);
}

TEST_F(TransTableTest, MateScoresCountFromTheStoringNode) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    // mate at ply 8 found at ply 3 is a mate 5 plies from the node
    hash_store(99, 3, 4, BOUND_EXACT, MATE - 8, 0, 0);
    HashHit hit = probe(99);
    EXPECT_EQ(hit.score, MATE - 5);
    EXPECT_EQ(score_from_hash(hit.score, 6), MATE - 11);
    EXPECT_EQ(score_to_hash(-(MATE - 8), 3), -(MATE - 5));
    EXPECT_EQ(score_to_hash(500, 3), 500);
}

TEST_F(TransTableTest, ReplacementKeepsDeeperEntriesOfTheSamePosition) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    hash_store(7, 0, 6, BOUND_EXACT, 10, 0, 0);
    hash_store(7, 0, 5, BOUND_EXACT, 20, 0, 0);
    EXPECT_EQ(probe(7).score, 10);
    hash_store(7, 0, 6, BOUND_EXACT, 30, 0, 0);
    EXPECT_EQ(probe(7).score, 30);
    hash_store(7 + tt.count, 0, -1, BOUND_UPPER, 40, 0, 0);  // another position, same slot
    EXPECT_EQ(probe(7 + tt.count).score, 40);
}

TEST(HashCutoff, Cases) {
    struct Case {
        const char* what;
        Bound bound;
        int stored_depth, score;
        bool pv;
        int depth, beta;
        bool cuts;
    } cases[] = {
        {"exact in a PV node", BOUND_EXACT, 5, 100, true, 5, 200, true},
        {"exact but shallow in a PV node", BOUND_EXACT, 4, 100, true, 5, 200, false},
        {"lower bound in a PV node", BOUND_LOWER, 9, 300, true, 5, 200, false},
        {"exact in a non-PV node", BOUND_EXACT, 9, 300, false, 5, 200, false},
        {"lower bound at beta", BOUND_LOWER, 5, 200, false, 5, 200, true},
        {"lower bound below beta", BOUND_LOWER, 5, 199, false, 5, 200, false},
        {"upper bound below beta", BOUND_UPPER, 5, 199, false, 5, 200, true},
        {"shallow mate lower bound", BOUND_LOWER, 1, MATE - 10, false, 5, 200, true},
        {"shallow plain lower bound", BOUND_LOWER, 1, 500, false, 5, 200, false},
        {"shallow mated upper bound", BOUND_UPPER, 1, -(MATE - 10), false, 5, 200, true},
    };
    for (const Case& c : cases) {
        HashHit hit{c.bound, 0, c.score, 0, c.stored_depth};
        int s = 0;
        EXPECT_EQ(hash_cutoff(hit, c.pv, c.depth, c.beta, 0, s), c.cuts) << c.what;
        if (c.cuts) {
            EXPECT_EQ(s, c.score) << c.what;
        }
    }
}
