// The transposition table, built once per entry layout.
#include <gtest/gtest.h>

#include <cstring>

#include "search/threads.h"
#include "search/tt.h"

namespace {

#ifdef KORVALE_TT24
constexpr bool WIDE = true;
#else
constexpr bool WIDE = false;
#endif

class TransTableTest : public ::testing::Test {
  protected:
    void TearDown() override {
        threads_free();
        hash_free();
        hash_track(true);
    }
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

TEST_F(TransTableTest, SameSizeKeepsContentsAndGrowingEmptiesOnlyTheNewPart) {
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
    HashHit hit{};
    EXPECT_FALSE(hash_probe(key + old_count, hit));  // its slot is in the new half
    size_t written = 0;
    for (uint64_t i = old_count; i < tt.count; ++i) written += tt.written[i / 64] >> (i % 64) & 1;
    EXPECT_EQ(written, 0u);

    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));  // shrinking keeps the front
    EXPECT_EQ(probe(key).score, 77);
}

// A clear leaves the entries' bytes as they were: a slot must read as empty
// to probes, and to stores, which keep a deeper entry of the same position.
TEST_F(TransTableTest, ClearedSlotsAreEmptyWhateverTheirBytesHold) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    const uint64_t key = 0x0FEDCBA987654321ULL;
    hash_store(key, 0, 9, BOUND_EXACT, 250, 5, 0x77);
    hash_clear();
    HashHit hit{};
    EXPECT_FALSE(hash_probe(key, hit));
    hash_store(key, 0, 2, BOUND_UPPER, -30, 1, 0x11);
    EXPECT_EQ(probe(key).score, -30);
    EXPECT_EQ(probe(key).depth, 2);
}

// Untracking (a search on several threads) empties the slots a clear left
// with old bytes, keeps what was stored since, and clears by the entries
// from then on; tracking again keeps everything.
TEST_F(TransTableTest, TrackingOnAndOffKeepsWhatATableHolds) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    const uint64_t before = 0x1111, kept = 0x2222, untracked = 0x3333, after = 0x4444;
    hash_store(before, 0, 9, BOUND_EXACT, 10, 0, 0);
    hash_clear();
    hash_store(kept, 0, 3, BOUND_EXACT, 20, 0, 0);
    hash_track(false);
    HashHit hit{};
    EXPECT_FALSE(hash_probe(before, hit));
    EXPECT_EQ(probe(kept).score, 20);
    hash_store(before, 0, 2, BOUND_EXACT, 30, 0, 0);  // its slot is empty, not deeper
    EXPECT_EQ(probe(before).score, 30);

    ASSERT_TRUE(hash_resize(uint64_t(2) << 20));  // a grown part is empty here too
    EXPECT_EQ(probe(kept).score, 20);
    EXPECT_FALSE(hash_probe(kept + tt.count / 2, hit));  // in the new half
    hash_store(untracked, 0, 4, BOUND_EXACT, 40, 0, 0);
    hash_clear();
    EXPECT_FALSE(hash_probe(untracked, hit));
    EXPECT_FALSE(hash_probe(kept, hit));
    hash_store(untracked, 0, 4, BOUND_EXACT, 50, 0, 0);

    hash_track(true);
    EXPECT_EQ(probe(untracked).score, 50);
    hash_store(after, 0, 1, BOUND_EXACT, 60, 0, 0);
    EXPECT_EQ(probe(after).score, 60);
    hash_clear();
    EXPECT_FALSE(hash_probe(after, hit));
    EXPECT_FALSE(hash_probe(untracked, hit));
}

// The passes over a large table are shared among threads, the helpers
// first, in parts that need not divide it evenly: every byte must still be
// copied or emptied as on one thread. The entries' bytes are set directly,
// so that a part left out shows wherever it lies.
TEST_F(TransTableTest, PassesSharedAmongThreadsReachEveryByte) {
    ASSERT_EQ(threads_resize(3), 3);  // fewer helpers than parts, on most machines
    ASSERT_TRUE(hash_resize(uint64_t(128) << 20));
    // whether the slots [from, to) hold nothing but value, compared a block
    // at a time (the tests also run under emulation)
    auto bytes_are = [](uint64_t from, uint64_t to, unsigned char value) {
        static unsigned char block[1 << 16];
        std::memset(block, value, sizeof block);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(tt.entries);
        for (uint64_t i = from * sizeof(HashEntry), end = to * sizeof(HashEntry); i < end; i += sizeof block)
            if (std::memcmp(p + i, block, size_t(end - i < sizeof block ? end - i : sizeof block)))
                return false;
        return true;
    };
    std::memset(tt.entries, 0xA5, size_t(tt.count * sizeof(HashEntry)));
    hash_clear();  // the bits alone: the bytes stay
    hash_track(false);
    EXPECT_TRUE(bytes_are(0, tt.count, 0)) << "untracking left slots that were never written";

    std::memset(tt.entries, 0x5A, size_t(tt.count * sizeof(HashEntry)));
    const uint64_t kept = tt.count;
    ASSERT_TRUE(hash_resize(uint64_t(256) << 20));
    EXPECT_TRUE(bytes_are(0, kept, 0x5A)) << "the kept part was not copied whole";
    EXPECT_TRUE(bytes_are(kept, tt.count, 0)) << "the grown part was not emptied";
    hash_clear();
    EXPECT_TRUE(bytes_are(0, tt.count, 0)) << "the clear left slots";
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

// An entry read from the halves of two writes (another thread's store came
// between the reads of its words) matches neither position.
TEST_F(TransTableTest, AnEntryMadeOfTwoWritesMatchesNeitherKey) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    const uint64_t a = 0x0123456789ABCDEFULL, b = a + tt.count;  // the same slot
    HashEntry& slot = tt.entries[a & (tt.count - 1)];
    hash_store(a, 0, 7, BOUND_EXACT, 120, -30, 0x1234);
    const HashEntry first = slot;
    hash_store(b, 0, 3, BOUND_LOWER, -45, 60, 0x4321);
    const HashEntry second = slot;
    HashHit hit{};
    ASSERT_TRUE(hash_probe(b, hit));
    // every mix of the two writes' words but the two writes themselves
#ifdef KORVALE_TT24
    const HashEntry mixes[] = {
        {first.key, second.bound, second.data}, {first.key, first.bound, second.data},
        {first.key, second.bound, first.data},  {second.key, first.bound, first.data},
        {second.key, second.bound, first.data}, {second.key, first.bound, second.data}};
#else
    const HashEntry mixes[] = {{first.key_bound, second.data}, {second.key_bound, first.data}};
#endif
    for (const HashEntry& mix : mixes) {
        slot = mix;
        EXPECT_FALSE(hash_probe(a, hit));
        EXPECT_FALSE(hash_probe(b, hit));
    }
}

namespace {

// A fixed entry for each key, so that a reader can tell a whole one.
int eval_of(uint64_t key) { return int(key % 2001) - 1000; }
int score_of(uint64_t key) { return int(key % 3001) - 1500; }
Move move_of(uint64_t key) { return Move(key & 0xFFFFFF); }
int depth_of(uint64_t key) { return int(key % 100); }

struct Hammer {
    uint64_t seed;
    int rounds;
    int wrong = 0;  // hits whose fields are not those stored for the key
};

// Stores and probes keys that share a few slots, as fast as it can.
void hammer(void* record) {
    Hammer& h = *static_cast<Hammer*>(record);
    uint64_t x = h.seed;
    for (int i = 0; i < h.rounds; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // eight slots, sixteen keys each, every bit of the key varied
        uint64_t key = (x & 7) | (((x >> 3) & 15) * 0x9E3779B97F4A7C15ULL & ~(tt.count - 1));
        if (x & 0x100) {
            hash_store(key, 0, depth_of(key), Bound(key % 3), score_of(key), eval_of(key), move_of(key));
        } else {
            HashHit hit{};
            if (hash_probe(key, hit) &&
                (hit.eval != eval_of(key) || hit.score != score_of(key) || hit.move != move_of(key) ||
                 hit.depth != depth_of(key) || hit.bound != Bound(key % 3)))
                ++h.wrong;
        }
    }
}

}  // namespace

// Threads that store and probe the same slots at once never read an entry
// that is not one some thread stored whole.
TEST_F(TransTableTest, ThreadsStoringTheSameSlotsNeverReadAMixedEntry) {
    ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
    constexpr int THREADS = 4;
    Hammer work[THREADS];
    Thread threads[THREADS];
    for (int t = 0; t < THREADS; ++t) {
        work[t].seed = 0x9E3779B97F4A7C15ULL * uint64_t(t + 1);
        work[t].rounds = 200000;
        ASSERT_TRUE(thread_start(threads[t], hammer, &work[t]));
    }
    for (int t = 0; t < THREADS; ++t) thread_join(threads[t]);
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(work[t].wrong, 0) << "thread " << t;
}
