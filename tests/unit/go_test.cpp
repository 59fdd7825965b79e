// The go command's time budget: one number from the side to move's clock,
// less the interface's overhead; the limit a ponderhit sets; the table that
// isready makes.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "search/limits.h"
#include "search/tt.h"
#include "uci/go.h"
#include "uci/options.h"
#include "uci/uci.h"

namespace {

struct BudgetCase {
    const char* name;
    SearchLimits limits;  // wtime, btime, winc, binc, movetime, nodes, depth, clock_given
    Color turn;
    int32_t budget;
};

// Clock keywords on the line, for the last field of SearchLimits.
constexpr bool NONE = false, GIVEN = true;

}  // namespace

TEST(TimeBudget, FromTheSideToMovesClockOrMovetime) {
    const BudgetCase cases[] = {
        // min(time - 25, inc + time / 40)
        {"increment game", {60000, 60000, 1000, 1000, 0, 0, 0, {GIVEN, GIVEN}}, WHITE, 2500},
        {"sudden death", {1000, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 25},
        {"time / 40 truncates", {1039, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 25},
        {"40 ms left", {40, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        // a given clock never budgets below 1 ms, whatever it says, and
        // movetime is then not read
        {"39 ms left", {39, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"30 ms left", {30, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"20 ms left", {20, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"1 ms left", {1, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"clock at 0", {0, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"clock overdrawn", {-50, 0, 0, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"clock at 0 with movetime", {0, 0, 0, 0, 5000, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"clock at 0 with increment", {0, 0, 1000, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"time + inc of 0", {-100, 0, 100, 0, 700, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"Black's clock at 0", {60000, 0, 0, 0, 0, 0, 0, {GIVEN, GIVEN}}, BLACK, 1},
        // without the side to move's keyword: movetime, unless an increment
        // alone gives a negative budget
        {"movetime alone", {0, 0, 0, 0, 500, 0, 0, {NONE, NONE}}, WHITE, 500},
        {"nothing at all", {0, 0, 0, 0, 0, 0, 0, {NONE, NONE}}, WHITE, 0},
        {"increment alone", {0, 0, 1, 0, 0, 0, 0, {NONE, NONE}}, WHITE, -25},
        {"clock beats movetime", {60000, 0, 0, 0, 500, 0, 0, {GIVEN, NONE}}, WHITE, 1500},
        // the other side's clock is never read
        {"only Black's clock, White to move", {0, 60000, 0, 1000, 0, 0, 0, {NONE, GIVEN}}, WHITE, 0},
        {"only Black's clock plus movetime", {0, 60000, 0, 1000, 300, 0, 0, {NONE, GIVEN}}, WHITE, 300},
        {"Black to move", {60000, 60000, 1000, 1000, 0, 0, 0, {GIVEN, GIVEN}}, BLACK, 2500},
        {"Black's own clock", {1000, 60000, 0, 0, 0, 0, 0, {GIVEN, GIVEN}}, BLACK, 1500},
        {"only White's clock, Black to move", {60000, 0, 1000, 0, 400, 0, 0, {GIVEN, NONE}}, BLACK, 400},
        // sums and sums of quotients that leave 32 bits
        {"huge clock and increment",
         {INT32_MAX, 0, INT32_MAX, 0, 0, 0, 0, {GIVEN, NONE}},
         WHITE,
         INT32_MAX - 25},
        {"huge clock, huge negative increment",
         {INT32_MAX, 0, INT32_MIN, 0, 800, 0, 0, {GIVEN, NONE}},
         WHITE,
         1},
        {"both minimal", {INT32_MIN, 0, INT32_MIN, 0, 900, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"tiny clock, huge increment", {1, 0, INT32_MAX, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        // time - 25 below the 32-bit range: a wrapped result would be huge
        {"clock below the range", {INT32_MIN + 10, 0, INT32_MAX, 0, 0, 0, 0, {GIVEN, NONE}}, WHITE, 1},
        {"huge Black increment", {0, 100000, 0, INT32_MAX, 0, 0, 0, {NONE, GIVEN}}, BLACK, 100000 - 25},
    };
    for (const BudgetCase& c : cases) EXPECT_EQ(time_budget(c.limits, c.turn, 0), c.budget) << c.name;
}

TEST(TimeBudget, MoveOverheadComesOffBothTermsOfAGivenClock) {
    struct Case {
        const char* name;
        SearchLimits limits;
        int32_t overhead;
        int32_t budget;
    } cases[] = {
        // min(time - 25 - M, inc + time / 40 - M)
        {"increment game", {60000, 0, 1000, 0, 0, 0, 0, {GIVEN, NONE}}, 50, 2450},
        {"the first term smaller", {1000, 0, 5000, 0, 0, 0, 0, {GIVEN, NONE}}, 100, 875},
        {"overhead above the budget", {60000, 0, 1000, 0, 0, 0, 0, {GIVEN, NONE}}, 5000, 1},
        {"overhead equal to the budget", {60000, 0, 1000, 0, 0, 0, 0, {GIVEN, NONE}}, 2500, 1},
        {"huge clock", {INT32_MAX, 0, INT32_MAX, 0, 0, 0, 0, {GIVEN, NONE}}, 5000, INT32_MAX - 5025},
        // movetime is this move's own time, and no clock means no budget
        {"movetime", {0, 0, 0, 0, 500, 0, 0, {NONE, NONE}}, 100, 500},
        {"no limit at all", {0, 0, 0, 0, 0, 0, 0, {NONE, NONE}}, 100, 0},
        {"only Black's clock, White to move", {0, 60000, 0, 1000, 0, 0, 0, {NONE, GIVEN}}, 100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(time_budget(c.limits, WHITE, c.overhead), c.budget) << c.name;
}

TEST(TimeBudget, MovesToGoBelowFortySpreadsTheClockOverTheMovesLeftAndOneMore) {
    struct Case {
        const char* name;
        int32_t time, inc, movestogo, overhead;
        int32_t budget;
    } cases[] = {
        // min(time - 25 - M, inc + time / (movestogo + 1) - M) below 40
        {"the last move before the control", 60000, 0, 1, 0, 30000},
        {"two to go", 60000, 0, 2, 0, 20000},
        {"39 to go: as without", 60000, 0, 39, 0, 1500},
        {"40 to go: as without", 60000, 0, 40, 0, 1500},
        {"100 to go: as without", 60000, 0, 100, 0, 1500},
        {"not given", 60000, 0, 0, 0, 1500},
        {"with an increment", 60000, 1000, 1, 0, 31000},
        {"with the overhead", 60000, 0, 1, 50, 29950},
        {"the reserve still holds", 1000, 5000, 1, 0, 975},
        {"a short clock", 100, 0, 1, 0, 50},
        {"a clock inside the reserve", 40, 0, 1, 0, 15},
        {"a clock spent", 20, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SearchLimits limits = {c.time, 0, c.inc, 0, 0, 0, 0, {GIVEN, NONE}};
        limits.movestogo = c.movestogo;
        EXPECT_EQ(time_budget(limits, WHITE, c.overhead), c.budget) << c.name;
    }
    // movetime is this move's own time, whatever is left to the control
    SearchLimits fixed = {0, 0, 0, 0, 300, 0, 0, {NONE, NONE}};
    fixed.movestogo = 1;
    EXPECT_EQ(time_budget(fixed, WHITE, 0), 300);
}

TEST(PonderHit, LimitGivesTheBudgetFromNow) {
    struct Case {
        int32_t elapsed, budget, limit;
    } cases[] = {
        {1500, 400, 1900},  // long past the budget: it counts from the hit, not the go
        {0, 1, 1},
        {10, 0, 0},      // no limit stays none
        {10, -25, -25},  // a budget that stops at once still does
        {1000, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limit_from(c.elapsed, c.budget), c.limit) << c.elapsed << " + " << c.budget;
}

TEST(Isready, MakesTheTableWhenThereIsNoneAndKeepsOneThatIs) {
    option_install_defaults();
    hash_free();
    char line[] = "isready";
    testing::internal::CaptureStdout();
    loop_step(line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\n");
    EXPECT_EQ(tt.count, hash_slots_for(uint64_t(32) << 20));

    const uint64_t key = 0x123456789abcdefULL;
    hash_store(key, 0, 5, BOUND_EXACT, 77, 0, MOVE_NONE);
    char again[] = "isready";
    testing::internal::CaptureStdout();
    loop_step(again);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\n");
    HashHit hit;
    EXPECT_TRUE(hash_probe(key, hit));
    EXPECT_EQ(hit.score, 77);
    hash_free();
}
