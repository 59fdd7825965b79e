// The search's pieces: the draw test, the quiescence search and the
// iterative-deepening driver on positions small enough to search in a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/stack.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tests/support/test_support.h"

namespace {

// "0000" is the null move.
void play_text(Board& b, const std::string& t) {
    play_move(b, t == "0000" ? MOVE_NONE : string_to_move(b, t.c_str()));
}

void play_all(Board& b, const std::vector<std::string>& moves) {
    for (const std::string& t : moves) play_text(b, t);
}

const char* const FOOLS_MATE = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
const char* const BUSY_MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// A search thread's record of its own for the searches called directly
// (the main thread's: id 0); think searches on main_worker.
class SearchTest : public ::testing::Test {
  protected:
    std::unique_ptr<Worker> worker = std::make_unique<Worker>();
    Worker& w = *worker;
    Board& b = w.board;
    SearchStack* stack = w.stack;

    void SetUp() override {
        ASSERT_TRUE(hash_resize(uint64_t(1) << 20));
        hash_clear();
        node_limit = 0;
        time_limit = 0;
        search_stop = false;
    }
    void TearDown() override {
        hash_free();
        search_stop = false;
        node_limit = 0;
    }

    void setup(const char* fen) { ASSERT_TRUE(set_fen(b, fen)) << fen; }
    bool stored() {
        HashHit hit;
        return hash_probe(hash_key(b), hit);
    }
    int qs(int alpha, int beta, int depth, int ply, bool pv) {
        return qsearch(w, alpha, beta, depth, ply, pv, &stack[ply]);
    }
};

// The depths of the score lines printed by think.
std::vector<int> reported_depths(const std::string& out) {
    std::vector<int> depths;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("info score ", 0) != 0) continue;
        size_t at = line.find(" depth ");
        depths.push_back(at == std::string::npos ? -1 : std::stoi(line.substr(at + 7)));
    }
    return depths;
}

std::vector<int> depths_up_to(int n) {
    std::vector<int> v;
    for (int d = 1; d <= n; ++d) v.push_back(d);
    return v;
}

// Plays n quiet piece moves (no pawn moves, no captures), each leading to a
// position not seen before in the walk.
bool walk_without_repeating(Board& b, int n) {
    std::vector<uint64_t> seen = {b.st->key};
    for (int i = 0; i < n; ++i) {
        Move list[MAX_MOVES];
        Move* end = gen_moves(b, list, SEARCHED_PROMOTIONS);
        bool moved = false;
        for (Move* m = list; m != end && !moved; ++m) {
            if (!move_is_quiet(*m) || move_piece(*m) == PAWN) continue;
            play_move(b, *m);
            if (std::find(seen.begin(), seen.end(), b.st->key) == seen.end()) {
                seen.push_back(b.st->key);
                moved = true;
            } else {
                undo_move(b);
            }
        }
        if (!moved) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- is_draw

TEST(IsDraw, PawnlessMaterialBySquareValues) {
    struct Case {
        const char* fen;
        bool draw;
    } cases[] = {
        {"6k1/8/8/8/8/8/8/1K6 w - - 0 1", true},  // kings at their best squares: 100
        {"8/8/8/3k4/8/8/8/3K4 b - - 0 1", true},
        {"N5k1/8/8/8/8/8/8/6K1 w - - 0 1", true},    // cornered knight 200 + 100
        {"8/8/8/8/8/6k1/8/NK6 w - - 0 1", true},     // 285 + 50 - 10: exactly 325
        {"6k1/8/8/4N3/8/8/8/6K1 w - - 0 1", false},  // central knight 345 + 100
        {"8/8/4K3/8/8/4k3/8/1B6 w - - 0 1", true},   // bishop 307, central kings -100
        {"6k1/8/8/8/8/8/8/1B4K1 w - - 0 1", false},  // bishop 307 + 100
        {"6k1/8/8/8/8/8/P7/6K1 w - - 0 1", false},   // a pawn: never by material
        {"6k1/p7/8/8/8/8/8/6K1 w - - 0 1", false},
    };
    Board b;
    for (const Case& c : cases) {
        ASSERT_TRUE(set_fen(b, c.fen)) << c.fen;
        EXPECT_EQ(is_draw(b), c.draw) << c.fen;
    }
}

TEST(IsDraw, FiftyMoveCountAbove99) {
    Board b;
    // the pawns never move in the walk and keep the material rule out
    ASSERT_TRUE(set_fen(b, "1n2k3/p7/8/8/8/8/P7/1N2K3 w - - 0 1"));
    ASSERT_TRUE(walk_without_repeating(b, 99));
    ASSERT_EQ(b.st->rule50, 99);
    EXPECT_FALSE(is_draw(b));
    ASSERT_TRUE(walk_without_repeating(b, 1));
    ASSERT_EQ(b.st->rule50, 100);
    EXPECT_TRUE(is_draw(b));
}

TEST(IsDraw, RepetitionAtEvenDistancesFromFourOn) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string> moves;
        bool draw;
        bool same_full_key;  // the table's key (castling and en passant too) is the first one again
    } cases[] = {
        {"knights out and back", START_FEN, {"g1f3", "g8f6", "f3g1", "f6g8"}, true, true},
        {"one ply short", START_FEN, {"g1f3", "g8f6", "f3g1"}, false, false},
        // a repetition for the draw test; the table's key tells the two apart
        {"castling right lost on the way",
         "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1",
         {"e1f1", "e8d8", "f1e1", "d8e8"},
         true,
         false},
        // passes give the same position two plies apart, which is not looked for
        {"two plies back", START_FEN, {"g1f3", "g8f6", "0000", "0000"}, false, false},
        {"six plies back",
         "4k2r/8/8/8/8/8/8/R3K3 w - - 0 1",
         {"a1a3", "h8h6", "a3a2", "h6h7", "a2a1", "h7h8"},
         true,
         true},
        {"six plies back, one short",
         "4k2r/8/8/8/8/8/8/R3K3 w - - 0 1",
         {"a1a3", "h8h6", "a3a2", "h6h7", "a2a1"},
         false,
         false},
    };
    Board b;
    for (const Case& c : cases) {
        ASSERT_TRUE(set_fen(b, c.fen)) << c.name;
        uint64_t first_key = hash_key(b);
        play_all(b, c.moves);
        EXPECT_EQ(is_draw(b), c.draw) << c.name;
        EXPECT_EQ(hash_key(b) == first_key, c.same_full_key) << c.name;
    }
}

// ---------------------------------------------------------------- qsearch

TEST_F(SearchTest, QsearchMatedScoresByPlyAndStoresNothing) {
    setup(FOOLS_MATE);
    for (int depth : {0, -1})
        for (int ply : {0, 3, 126}) {
            EXPECT_EQ(qs(-INF, INF, depth, ply, true), ply - MATE) << depth << " " << ply;
            EXPECT_FALSE(stored());
        }
    EXPECT_EQ(qs(-INF, INF, 0, 127, true), 0);  // beyond the ply limit
}

TEST_F(SearchTest, QsearchWithNothingToPlayStandsPat) {
    setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(qs(-INF, INF, 0, 1, true), evaluate(b, w.eval));
    EXPECT_FALSE(stored());
}

TEST_F(SearchTest, QsearchAtPly127ReturnsZero) {
    setup(BUSY_MIDDLEGAME);
    EXPECT_EQ(qs(-INF, INF, 0, 127, true), 0);
    EXPECT_FALSE(stored());
}

TEST_F(SearchTest, QsearchStandPatAtBetaReturnsTheEvaluation) {
    setup(BUSY_MIDDLEGAME);
    int eval = evaluate(b, w.eval);
    for (int beta : {eval, eval - 50}) {
        w.nodes = 0;
        EXPECT_EQ(qs(beta - 1, beta, 0, 1, false), eval) << beta;
        EXPECT_EQ(w.nodes, 1u);  // no move was tried
        EXPECT_FALSE(stored());
    }
}

TEST_F(SearchTest, QsearchDeltaPruning) {
    // The static evaluation is planted in a shallow entry that cannot cut.
    struct Case {
        const char* fen;
        int eval;
        bool pv;
        bool pruned;
    } cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", -150, false, true},   // -150 + 45 + 90 <= 0
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", -150, true, false},   // never in PV nodes
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", -134, false, false},  // -134 + 45 + 90 = 1
        {"4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1", -100, false, false},  // a rook is worth the try
    };
    for (const Case& c : cases) {
        setup(c.fen);
        hash_clear();
        hash_store(hash_key(b), 1, -1, BOUND_EXACT, 0, c.eval, MOVE_NONE);
        w.nodes = 0;
        int score = qs(0, 1000, 0, 1, c.pv);
        EXPECT_EQ(w.nodes, c.pruned ? 1u : 2u) << c.fen << " at " << c.eval;
        if (c.pruned) {
            EXPECT_EQ(score, -15);
            HashHit hit;
            ASSERT_TRUE(hash_probe(hash_key(b), hit));
            EXPECT_EQ(hit.bound, BOUND_UPPER);
            EXPECT_EQ(hit.score, -15);
            EXPECT_EQ(hit.eval, -150);
            EXPECT_EQ(hit.depth, 0);
        }
    }
}

TEST_F(SearchTest, QsearchSearchesLosingCapturesOnlyAsDiscoveredChecks) {
    struct Case {
        const char* fen;
        bool searched;
    } cases[] = {
        // Nxc5 loses the knight to bxc5 but uncovers Re1 against the king
        {"4k3/8/1p6/2p5/4N3/8/8/4R1K1 w - - 0 1", true},
        // Nxd6+ loses the knight to cxd6 and checks directly
        {"4k3/2p5/3p4/8/4N3/8/8/6K1 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        hash_clear();
        w.nodes = 0;
        qs(-INF, INF, -1, 1, true);
        EXPECT_EQ(w.nodes > 1, c.searched) << c.fen;
    }
}

// ---------------------------------------------------------------- think

TEST_F(SearchTest, SingleLegalMoveReportsOneIteration) {
    setup("k7/8/1K6/8/8/8/8/R7 b - - 0 1");  // only Kb8
    testing::internal::CaptureStdout();
    Move best = think(b, {});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text(best), "a8b8");
    EXPECT_EQ(reported_depths(out), std::vector<int>{1});
    EXPECT_NE(out.find(" pv a8b8\n"), std::string::npos) << out;
}

TEST_F(SearchTest, MateInTwoEndsTheDeepeningAtDepthThree) {
    // 1.Kc7 Ka7 2.Ra1#
    const char* fen = "k7/8/2K5/8/8/8/8/1R6 w - - 0 1";
    setup(fen);
    w.root_settled = false;
    search(w, -INF, INF, 2, 0, true, stack);
    EXPECT_FALSE(w.root_settled);
    EXPECT_EQ(search(w, -INF, INF, 3, 0, true, stack), MATE - 3);
    EXPECT_TRUE(w.root_settled);
    EXPECT_FALSE(search_stop);
    EXPECT_EQ(text(stack[0].best_move), "c6c7");

    // think reports the iteration that settled the root, and plays its move
    setup(fen);
    hash_clear();
    testing::internal::CaptureStdout();
    Move best = think(b, {});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reported_depths(out), depths_up_to(3));
    EXPECT_EQ(text(best), "c6c7");
    EXPECT_NE(out.find("info score cp 29997 depth 3 nodes "), std::string::npos) << out;
}

TEST_F(SearchTest, DepthLimitIsClampedToOneThrough127) {
    // Bare kings: every child is a draw, so each iteration costs a few nodes
    // and nothing stops the deepening but the depth limit.
    struct Case {
        int limit;
        int deepest;
    } cases[] = {{0, 127}, {200, 127}, {127, 127}, {5, 5}, {1, 1}, {-3, 1}};
    for (const Case& c : cases) {
        setup("8/8/8/3k4/8/8/8/3K4 w - - 0 1");
        testing::internal::CaptureStdout();
        Move best = think(b, {.depth = c.limit});
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(reported_depths(out), depths_up_to(c.deepest)) << "limit " << c.limit;
        EXPECT_FALSE(is_null_move(best)) << "limit " << c.limit;
    }
}

TEST_F(SearchTest, NodeLimitIsNoticedAtTheNext512Multiple) {
    setup(START_FEN);
    testing::internal::CaptureStdout();
    // depth 6 alone takes 7517 nodes: the cap only keeps a limit that is
    // never noticed from running on
    Move best = think(b, {.nodes = 1000, .depth = 6});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nodes_total(main_worker), 1024u);
    EXPECT_TRUE(search_stop);
    EXPECT_EQ(reported_depths(out), depths_up_to(3));  // depth 4 was cut short and dropped
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, SEARCHED_PROMOTIONS);
    EXPECT_TRUE(std::any_of(list, end, [&](Move m) { return same_move(m, best); })) << text(best);
}

TEST_F(SearchTest, PrincipalVariationIsTheSearchsLineThenTheTables) {
    // the root's line, collected by the search: 1.Kc7 Ka7 2.Ra1#
    setup("k7/8/2K5/8/8/8/8/1R6 w - - 0 1");
    search(w, -INF, INF, 2, 0, true, stack);
    ASSERT_EQ(search(w, -INF, INF, 3, 0, true, stack), MATE - 3);
    std::vector<std::string> line;
    for (int i = 0; i < w.pv[0].length; ++i) line.push_back(text(w.pv[0].moves[i]));
    EXPECT_EQ(line, (std::vector<std::string>{"c6c7", "a8a7", "b1a1"}));

    // beyond the search's line the table's exact entries continue it
    setup(START_FEN);
    hash_clear();
    auto move = [&](const char* t) { return string_to_move(b, t); };
    const Move first = move("e2e4");
    play_text(b, "e2e4");
    const Move reply = move("e7e5");
    play_text(b, "e7e5");
    const Move again = move("e7e5");  // no longer legal: nothing follows it
    const Move third = move("g1f3");
    play_text(b, "g1f3");
    hash_store(hash_key(b), 0, 1, BOUND_EXACT, 0, 0, move("b8c6"));
    undo_move(b);
    hash_store(hash_key(b), 0, 1, BOUND_EXACT, 0, 0, third);
    undo_move(b);
    undo_move(b);
    struct Case {
        std::vector<Move> found;
        int max;
        std::vector<std::string> pv;
    } cases[] = {
        {{reply}, MAX_PLY, {"e2e4", "e7e5", "g1f3", "b8c6"}},
        {{reply, third}, MAX_PLY, {"e2e4", "e7e5", "g1f3", "b8c6"}},
        {{reply, again}, MAX_PLY, {"e2e4", "e7e5"}},
        {{}, MAX_PLY, {"e2e4"}},  // the table has nothing after e2e4
        {{reply}, 2, {"e2e4", "e7e5"}},
    };
    const uint64_t root_key = hash_key(b);
    for (const Case& c : cases) {
        Move pv[MAX_PLY];
        int n = extract_pv(b, first, c.found.data(), int(c.found.size()), c.max, pv);
        std::vector<std::string> got;
        for (int i = 0; i < n; ++i) got.push_back(text(pv[i]));
        EXPECT_EQ(got, c.pv);
        EXPECT_EQ(hash_key(b), root_key);
    }
}
