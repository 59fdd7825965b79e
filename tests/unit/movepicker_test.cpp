// Move ordering: what each mode generates, how moves are scored, and the
// order in which the picker hands them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "search/movepicker.h"
#include "search/records_avx2.h"
#include "search/stack.h"
#include "tests/support/test_support.h"

namespace {

class MovePickerTest : public ::testing::Test {
  protected:
    Board b;
    SearchStack rec{};
    MovePicker p;
    History history{};

    void setup(const char* fen) { ASSERT_TRUE(set_fen(b, fen)) << fen; }
    Move mv(const char* t) { return string_to_move(b, t); }

    // The generated list as picker_init left it, before any selection.
    std::vector<std::string> generated() {
        std::vector<std::string> out;
        for (int i = 0; i < p.size; ++i) out.push_back(text(p.moves[i].move));
        return out;
    }
    // An entry handed out, with the priority it was handed out by.
    struct Picked {
        Move move;
        int see;
        int priority;
    };
    Picked next() {
        ScoredMove& s = picker_next(b, p);
        return {s.move, s.see, p.priority[p.cursor - 1]};
    }
    std::vector<Picked> drain() {
        std::vector<Picked> out;
        while (p.cursor < p.size) out.push_back(next());
        return out;
    }
    static std::vector<std::string> texts(const std::vector<Picked>& v) {
        std::vector<std::string> out;
        for (const Picked& s : v) out.push_back(text(s.move));
        return out;
    }
    static int index_of(const std::vector<std::string>& v, const std::string& m) {
        auto it = std::find(v.begin(), v.end(), m);
        return it == v.end() ? -1 : int(it - v.begin());
    }
};

}  // namespace

TEST_F(MovePickerTest, HashMoveFirstEvenWhenItLosesMaterial) {
    // Qxd6 loses the queen to cxd6
    setup("4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1");
    rec.tt_move = mv("d1d6");
    picker_init(b, p, PICK_ALL, &rec, history);
    Picked first = next();
    EXPECT_EQ(text(first.move), "d1d6");
    EXPECT_EQ(first.see, SEE_UNKNOWN);
    EXPECT_EQ(first.priority, PRIORITY_HASH_MOVE);

    // without the hash move the same capture comes after every quiet move
    rec.tt_move = MOVE_NONE;
    picker_init(b, p, PICK_ALL, &rec, history);
    std::vector<Picked> out = drain();
    EXPECT_EQ(text(out.back().move), "d1d6");
    EXPECT_EQ(out.back().see, -920);
    EXPECT_EQ(out.back().priority, 25 * -920);
}

TEST_F(MovePickerTest, StoredCheckFieldDoesNotHideTheHashMove) {
    setup("4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1");
    rec.tt_move = with_check(mv("d1b3"), CHECK_DIRECT);  // Qb3 gives no check
    picker_init(b, p, PICK_ALL, &rec, history);
    Picked first = next();
    EXPECT_EQ(text(first.move), "d1b3");
    EXPECT_EQ(move_check(first.move), CHECK_NONE);  // the picker's own, not the stored one
}

TEST_F(MovePickerTest, IllegalHashMoveIsNeverHandedOut) {
    setup(START_FEN);
    rec.tt_move = make_move(sq("e2"), sq("e5"), PAWN, NO_PIECE, NO_PIECE, false);
    picker_init(b, p, PICK_ALL, &rec, history);
    EXPECT_EQ(p.size, 20);
    for (const Picked& s : drain()) EXPECT_LT(s.priority, PRIORITY_HASH_MOVE);
}

TEST_F(MovePickerTest, WinningCaptureBeforeKillersThenKillersInOrder) {
    setup("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    rec.killer[0] = mv("e1f2");
    rec.killer[1] = mv("e1f1");
    history[WHITE][PAWN][sq("e5")] = 1997;
    picker_init(b, p, PICK_ALL, &rec, history);
    std::vector<Picked> out = drain();
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(text(out[0].move), "e4d5");
    EXPECT_EQ(out[0].see, 920);  // 1000 - 80, no exchange search
    EXPECT_EQ(out[0].priority, 25 * 920);
    EXPECT_EQ(texts(out)[1], "e1f2");
    EXPECT_EQ(out[1].priority, PRIORITY_KILLER_1);
    EXPECT_EQ(texts(out)[2], "e1f1");
    EXPECT_EQ(out[2].priority, PRIORITY_KILLER_2);
    EXPECT_EQ(texts(out)[3], "e4e5");
    EXPECT_EQ(out[3].see, SEE_UNKNOWN);  // quiet moves are left to the search
}

TEST_F(MovePickerTest, HistoryAgainstTheFirstKiller) {
    // White's pieces are generated before its pawns: Nb1c3 and Ng1f3 come
    // before e2e4 in the list
    struct Case {
        const char* killer;
        const char* history_move;
        int value;
        const char* first;
    } cases[] = {
        {"e2e4", "g1f3", 2000, "g1f3"}, {"e2e4", "g1f3", 1999, "g1f3"},  // tie: generated first
        {"g1f3", "e2e4", 1999, "g1f3"},                                  // tie: generated first
        {"g1f3", "e2e4", 2000, "e2e4"},  // 2000 beats 1999 from later in the list
        {"g1f3", "e2e4", 1998, "g1f3"},
    };
    for (const Case& c : cases) {
        setup(START_FEN);
        std::memset(history, 0, sizeof history);
        rec.killer[0] = mv(c.killer);
        Move h = mv(c.history_move);
        history[WHITE][move_piece(h)][move_to(h)] = c.value;
        picker_init(b, p, PICK_ALL, &rec, history);
        std::vector<std::string> out = texts(drain());
        std::string second = std::string(c.first) == c.killer ? c.history_move : c.killer;
        EXPECT_EQ(out[0], c.first) << c.killer << " vs " << c.history_move << " at " << c.value;
        EXPECT_EQ(out[1], second) << c.killer << " vs " << c.history_move << " at " << c.value;
    }
}

TEST_F(MovePickerTest, CaptureEstimateAgainstTheFirstKiller) {
    struct Case {
        const char* fen;
        const char* capture;
        int see;
        bool before_killer;
    } cases[] = {
        {"4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 80, true},       // undefended pawn: 2000
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, false},     // pawn for pawn
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -245, false},  // knight for pawn
    };
    for (const Case& c : cases) {
        setup(c.fen);
        rec.killer[0] = mv("e1d1");
        picker_init(b, p, PICK_ALL, &rec, history);
        std::vector<Picked> out = drain();
        std::vector<std::string> names = texts(out);
        int at = index_of(names, c.capture);
        ASSERT_GE(at, 0) << c.fen;
        EXPECT_EQ(out[at].see, c.see) << c.fen;
        EXPECT_EQ(out[at].priority, 25 * c.see) << c.fen;
        EXPECT_EQ(at < index_of(names, "e1d1"), c.before_killer) << c.fen;
    }
}

TEST_F(MovePickerTest, EvenExchangeRanksWithTheZeroHistoryQuietMoves) {
    // Rxd8 Kxd8 is an even exchange: priority 0, so with nothing else
    // scored every move keeps its generated place
    setup("3rk3/8/8/8/8/8/8/3RK3 w - - 0 1");
    picker_init(b, p, PICK_ALL, &rec, history);
    std::vector<std::string> gen = generated();
    std::vector<Picked> out = drain();
    EXPECT_EQ(texts(out), gen);
    int capture = index_of(texts(out), "d1d8");
    ASSERT_GE(capture, 0);
    EXPECT_EQ(out[capture].see, 0);
    EXPECT_EQ(out[capture].priority, 0);

    // behind both killers and a positive counter, ahead of a negative one
    rec.killer[0] = mv("e1e2");
    rec.killer[1] = mv("e1f1");
    history[WHITE][ROOK][sq("a1")] = 1;
    history[WHITE][ROOK][sq("d2")] = -1;
    picker_init(b, p, PICK_ALL, &rec, history);
    std::vector<std::string> names = texts(drain());
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"e1e2", "e1f1", "d1a1"}));
    EXPECT_EQ(names.back(), "d1d2");
}

TEST_F(MovePickerTest, EqualPrioritiesComeOutInGenerationOrder) {
    // PICK_ALL: knights, rooks and queens, bishops and queens, king, pawns,
    // and castling last
    setup("r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1");
    picker_init(b, p, PICK_ALL, &rec, history);
    std::vector<std::string> gen = generated();
    ASSERT_GE(gen.size(), 2u);
    EXPECT_EQ(gen[gen.size() - 2], "e1g1");
    EXPECT_EQ(gen[gen.size() - 1], "e1c1");
    EXPECT_EQ(texts(drain()), gen);
}

TEST_F(MovePickerTest, SelectionMovesEachDisplacedEntryToTheDisplacersSlot) {
    // Priorities 3 5 5 1 9 in slots A..E: E first; then C, found while
    // scanning from A's slot after B was parked behind it; then B, A, D.
    setup(START_FEN);
    Move list[MAX_MOVES];
    gen_moves(b, list, SEARCHED_PROMOTIONS);
    p.cursor = 0;
    p.size = 5;
    p.stage = STAGE_SELECT;  // no slot known in advance: the first request selects too
    p.checks = check_squares(b);
    const int priorities[5] = {3, 5, 5, 1, 9};
    for (int i = 0; i < 5; ++i) {
        p.moves[i] = {list[i], SEE_UNKNOWN};
        p.priority[i] = priorities[i];
    }
    for (int i = 5; i < 5 + PRIORITY_PADDING; ++i) p.priority[i] = PRIORITY_NONE;
    const Move A = list[0], B = list[1], C = list[2], D = list[3], E = list[4];
    // the array after each request; from the second on, a request makes
    // the next one's selection too
    const std::vector<std::vector<Move>> after = {
        {E, A, C, D, B}, {E, C, B, D, A}, {E, C, B, A, D}, {E, C, B, A, D}, {E, C, B, A, D},
    };
    for (int k = 0; k < 5; ++k) {
        ScoredMove& s = picker_next(b, p);
        EXPECT_EQ(&s, &p.moves[k]);
        EXPECT_EQ(p.cursor, k + 1);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(same_move(p.moves[i].move, after[k][i])) << "pick " << k + 1 << " slot " << i;
    }
}

// The order the picker hands out is the textbook selection's: at each
// request, swap the cursor's entry with every later one of a strictly
// higher priority than it holds by then. Lists of every length up to the
// 218 moves of one position, with priorities drawn from a narrow range (so
// many tie, and the swaps decide their order) and from a wide one.
TEST_F(MovePickerTest, OrderIsTheTextbookSelectionsAtEveryLength) {
    setup("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    Move list[MAX_MOVES];
    int n = int(gen_moves(b, list, SEARCHED_PROMOTIONS) - list);
    ASSERT_EQ(n, 218);
    uint32_t seed = 12345;
    auto draw = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range)) - range / 2;
    };
    for (int size = 1; size <= n; ++size) {
        for (int range : {3, 40000}) {
            std::vector<std::pair<Move, int>> textbook;
            p.cursor = 0;
            p.size = size;
            p.stage = STAGE_SELECT;
            p.checks = check_squares(b);
            for (int i = 0; i < size; ++i) {
                int priority = draw(range);
                p.moves[i] = {list[i], SEE_UNKNOWN};
                p.priority[i] = priority;
                textbook.push_back({list[i], priority});
            }
            for (int i = size; i < size + PRIORITY_PADDING; ++i) p.priority[i] = PRIORITY_NONE;
            for (int c = 0; c < size; ++c)
                for (int i = c + 1; i < size; ++i)
                    if (textbook[i].second > textbook[c].second) std::swap(textbook[i], textbook[c]);
            for (int c = 0; c < size; ++c) {
                Picked got = next();
                ASSERT_TRUE(same_move(got.move, textbook[c].first))
                    << "size " << size << " range " << range << " request " << c + 1;
                ASSERT_EQ(got.priority, textbook[c].second) << "size " << size << " request " << c + 1;
            }
        }
    }
}

TEST_F(MovePickerTest, InCheckEveryModeYieldsAllEvasions) {
    // Ra1 checks along the first rank; Nxa1 or a king step off the rank
    setup("4k3/8/8/8/8/8/2N5/r3K3 w - - 0 1");
    Move list[MAX_MOVES];
    int n = int(gen_moves(b, list, SEARCHED_PROMOTIONS) - list);  // in check: the evasions
    std::vector<std::string> evasions;
    for (int i = 0; i < n; ++i) evasions.push_back(text(list[i]));
    std::sort(evasions.begin(), evasions.end());
    for (PickMode mode : {PICK_ALL, PICK_CHECKS, PICK_CAPTURES}) {
        picker_init(b, p, mode, &rec, history);
        std::vector<std::string> out = texts(drain());
        EXPECT_EQ(out[0], "c2a1") << mode;  // 500 - 325: priority 4375
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, evasions) << mode;
    }
    EXPECT_EQ(n, 4);
}

TEST_F(MovePickerTest, CapturesModeWithoutCapturesIsEmpty) {
    setup(START_FEN);
    picker_init(b, p, PICK_CAPTURES, &rec, history);
    EXPECT_EQ(p.size, 0);
}

TEST_F(MovePickerTest, CapturesModeHasEveryPromotionButNoEnPassant) {
    setup("1n2k3/P7/8/3pP3/8/8/8/4K3 w - d6 0 1");
    picker_init(b, p, PICK_CAPTURES, &rec, history);
    std::vector<std::string> gen = generated();
    std::sort(gen.begin(), gen.end());
    EXPECT_EQ(gen, (std::vector<std::string>{"a7a8n", "a7a8q", "a7b8n", "a7b8q"}));
}

TEST_F(MovePickerTest, ChecksModeGeneratesEachQuietCheckOnce) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string> expected;  // generation order
    } cases[] = {
        {"knight: the two squares that attack the king", "4k3/8/8/8/4N3/8/8/6K1 w - - 0 1", {"e4d6", "e4f6"}},
        {"knight in front of a rook: every move, direct checks once",
         "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1",
         {"e4d2", "e4f2", "e4c3", "e4g3", "e4c5", "e4g5", "e4d6", "e4f6"}},
        {"bishop in front of a rook: every move off the file",
         "4k3/8/8/8/4B3/8/8/4RK2 w - - 0 1",
         {"e4b1", "e4h1", "e4c2", "e4g2", "e4d3", "e4f3", "e4d5", "e4f5", "e4c6", "e4g6", "e4b7", "e4h7",
          "e4a8"}},
        {"pinned bishop checks only along its pin line",
         "8/8/1k3b2/8/8/2B5/8/K7 w - - 0 1",
         {"c3f6", "c3d4"}},
        {"castling whether it checks or not, then rook checks",
         "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
         {"e1g1", "e1c1", "a1a8", "h1h8"}},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        picker_init(b, p, PICK_CHECKS, &rec, history);
        EXPECT_EQ(generated(), c.expected) << c.name;
        for (const Picked& s : drain())
            EXPECT_EQ(move_check(s.move), gives_check(b, s.move)) << c.name << " " << text(s.move);
    }
}

TEST(SeeEstimate, CapturesUpwardSkipTheExchangeAndPromotionsAlwaysDo) {
    struct Case {
        const char* fen;
        const char* move;
        int estimate;
    } cases[] = {
        {"4k3/8/2p5/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 920},  // defended queen: still 1000 - 80
        {"4k3/8/2p5/3r4/8/4N3/8/4K3 w - - 0 1", "e3d5", 175},  // 500 - 325
        {"4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1", "d1d6", -920},  // queen for pawn, by see
        {"3rk3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1d8", 0},        // rook for rook, by see
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", 325},    // free bishop: same value, by see
        {"4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 80},     // free pawn, by see
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 80},     // en passant, by see
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},    // en passant, recaptured
        {"4k3/8/8/8/1p6/8/8/1N2K3 w - - 0 1", "b1d2", 0},      // quiet and safe
        {"4k3/8/8/8/1p6/8/8/1N2K3 w - - 0 1", "b1a3", -325},   // quiet onto a pawn's target
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 840},    // attacked square, no see
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r", 340},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8b", 165},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 165},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 840},  // whatever it captures
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", 165},
    };
    Board b;
    for (const Case& c : cases) {
        ASSERT_TRUE(set_fen(b, c.fen)) << c.fen;
        EXPECT_EQ(see_estimate(b, string_to_move(b, c.move)), c.estimate) << c.fen << " " << c.move;
    }
}

// From the second request on, each request names the move the next one
// hands out, and the next one hands out that move.
TEST_F(MovePickerTest, TheUpcomingMoveIsTheNextHandedOut) {
    // many equal priorities, where the order depends on the swaps made
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 6; ++k)
            for (int s = 0; s < 64; ++s) history[c][k][s] = (s * 7 + k) % 3 - 1;
    for (const std::string& fen : load_fens()) {
        setup(fen.c_str());
        for (PickMode mode : {PICK_ALL, PICK_CHECKS}) {
            picker_init(b, p, mode, &rec, history);
            Move named = MOVE_NONE;
            while (p.cursor < p.size) {
                int request = p.cursor + 1;
                Move handed = picker_next(b, p).move;
                if (request > 2) {
                    EXPECT_TRUE(same_move(handed, named))
                        << fen << " mode " << mode << " request " << request;
                }
                named = picker_upcoming(p);
                EXPECT_EQ(is_null_move(named), request < 2 || p.cursor == p.size)
                    << fen << " mode " << mode << " request " << request;
            }
        }
    }
}

// The vector scan finds the records the scalar one does, from every start
// of lists of every length, with priorities drawn from a narrow range (many
// ties) and from a wide one.
#if defined(__AVX2__)
TEST(FindRecords, TheVectorScanMatchesTheScalarOneAtEveryLength) {
    int32_t priority[MAX_MOVES + PRIORITY_PADDING];
    uint8_t want[MAX_MOVES + PRIORITY_PADDING], got[MAX_MOVES + PRIORITY_PADDING];
    uint32_t seed = 777;
    for (int size = 1; size <= MAX_MOVES; ++size)
        for (int range : {3, 1 << 30}) {
            for (int i = 0; i < size; ++i) {
                seed = seed * 1103515245u + 12345u;
                priority[i] = int32_t(seed % uint32_t(range)) - range / 2;
            }
            for (int i = size; i < size + PRIORITY_PADDING; ++i) priority[i] = PRIORITY_NONE;
            for (int c = 0; c < size; ++c) {
                int n = find_records(priority, c, size, want);
                ASSERT_EQ(find_records_avx2(priority, c, size, got), n) << "size " << size << " from " << c;
                for (int i = 0; i < n; ++i) ASSERT_EQ(got[i], want[i]) << "size " << size << " from " << c;
            }
        }
}
#endif
