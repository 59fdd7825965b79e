// The go command's time budget: one number from the side to move's clock.
#include <gtest/gtest.h>

#include <climits>

#include "uci/go.h"

namespace {

struct BudgetCase {
    const char* name;
    SearchLimits limits;  // wtime, btime, winc, binc, movetime, nodes, depth
    Color turn;
    int32_t budget;
};

}  // namespace

TEST(TimeBudget, FromTheSideToMovesClockOrMovetime) {
    const BudgetCase cases[] = {
        // min(time - 25, inc + time / 40)
        {"increment game", {60000, 60000, 1000, 1000, 0, 0, 0}, WHITE, 2500},
        {"sudden death", {1000, 0, 0, 0, 0, 0, 0}, WHITE, 25},
        {"time / 40 truncates", {1039, 0, 0, 0, 0, 0, 0}, WHITE, 25},
        {"nearly out: no limit", {30, 0, 0, 0, 0, 0, 0}, WHITE, 0},
        {"out of time: negative", {20, 0, 0, 0, 0, 0, 0}, WHITE, -5},
        {"increment alone", {0, 0, 1, 0, 0, 0, 0}, WHITE, -25},
        // movetime only when the clock gives time + inc below 1
        {"movetime alone", {0, 0, 0, 0, 500, 0, 0}, WHITE, 500},
        {"clock beats movetime", {60000, 0, 0, 0, 500, 0, 0}, WHITE, 1500},
        {"time + inc of 0", {-100, 0, 100, 0, 700, 0, 0}, WHITE, 700},
        // the other side's clock is never read
        {"only Black's clock, White to move", {0, 60000, 0, 1000, 0, 0, 0}, WHITE, 0},
        {"only Black's clock plus movetime", {0, 60000, 0, 1000, 300, 0, 0}, WHITE, 300},
        {"Black to move", {60000, 60000, 1000, 1000, 0, 0, 0}, BLACK, 2500},
        {"Black's own clock", {1000, 60000, 0, 0, 0, 0, 0}, BLACK, 1500},
        {"only White's clock, Black to move", {60000, 0, 1000, 0, 400, 0, 0}, BLACK, 400},
        // sums and sums of quotients that leave 32 bits
        {"huge clock and increment", {INT32_MAX, 0, INT32_MAX, 0, 0, 0, 0}, WHITE, INT32_MAX - 25},
        {"huge clock, huge negative increment", {INT32_MAX, 0, INT32_MIN, 0, 800, 0, 0}, WHITE, 800},
        {"both minimal", {INT32_MIN, 0, INT32_MIN, 0, 900, 0, 0}, WHITE, 900},
        {"tiny clock, huge increment", {1, 0, INT32_MAX, 0, 0, 0, 0}, WHITE, -24},
        {"huge Black increment", {0, 100000, 0, INT32_MAX, 0, 0, 0}, BLACK, 100000 - 25},
    };
    for (const BudgetCase& c : cases) EXPECT_EQ(time_budget(c.limits, c.turn), c.budget) << c.name;
}

TEST(TimeBudget, ClockBelowTheRangeStillStopsAtOnce) {
    // time - 25 falls below the 32-bit range; a wrapped result would be a
    // huge positive budget
    SearchLimits limits = {INT32_MIN + 10, 0, INT32_MAX, 0, 0, 0, 0};
    EXPECT_LT(time_budget(limits, WHITE), 0);
}
