// The deepest input a line can carry, and an interface that stops reading.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr size_t LONGEST_LINE = 4095;  // one full read of the line buffer

// "position <setup> moves", as many whole rounds of cycle as fit in
// LONGEST_LINE characters, then last. The spaces that fill the line up go
// before the first move, so the last move ends on the last character: a
// reader that took less would cut it and refuse it.
std::string longest_position_line(const std::string& setup, const Lines& cycle, const std::string& last,
                                  int* plies) {
    std::string round;
    for (const std::string& m : cycle) round += " " + m;
    std::string head = "position " + setup + " moves ";
    std::string tail = last.empty() ? "" : " " + last;
    std::string moves;
    *plies = last.empty() ? 0 : 1;
    while (head.size() + moves.size() + round.size() + tail.size() <= LONGEST_LINE) {
        moves += round;
        *plies += int(cycle.size());
    }
    return head + std::string(LONGEST_LINE - head.size() - moves.size() - tail.size(), ' ') + moves + tail;
}

struct Hardening : EngineSession {};

TEST_F(Hardening, LongestMoveLineThenTheDeepestSearch) {
    // Every round returns to where it began, so eval shows whether each move
    // was played. The search then stands on over 800 plies of history.
    struct Case {
        const char* setup;
        Lines cycle;
        const char* last;
        const char* text;  // eval's position text after the line
    } cases[] = {
        {"startpos", {"g1f3", "g8f6", "f3g1", "f6g8"}, "", START_TEXT},
        // locked pawns, where the kings' lines run deepest within the node
        // budget; the last pawn move restarts the fifty-move count, which
        // would otherwise make every king move a draw at once
        {"fen 8/8/3k4/1p1p1p2/1P1P1P2/3K4/P7/8 w - - 0 1", {"d3e3", "d6e6", "e3d3", "e6d6"}, "a2a3",
         "8/8/3k4/1p1p1p2/1P1P1P2/P2K4/8/8 b - -"},
    };
    for (const char* program : {korvale_path(), korvale64_path()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.setup);
            ASSERT_TRUE(start(program));
            int plies = 0;
            std::string line = longest_position_line(c.setup, c.cycle, c.last, &plies);
            ASSERT_EQ(line.size(), LONGEST_LINE);
            ASSERT_GT(plies, 800);
            // the newline after a full read is no empty line: nothing is printed
            EXPECT_EQ(ask(line + "\n"), Lines{});
            EXPECT_EQ(position_text(), c.text);

            Lines out = search("go depth 127 nodes 200000");
            ASSERT_FALSE(out.empty());
            EXPECT_TRUE(is_coordinate_move(out.back().substr(9))) << out.back();
            EXPECT_FALSE(score_lines(out).empty());
            EXPECT_EQ(ask(""), Lines{});  // still answers isready
            send("quit\n");
            EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0);
        }
    }
}

TEST(ClosedOutput, TheEngineEndsWhenNobodyReads) {
    // The reader closes its end of the engine's output while the engine's
    // input stays open, so only the failed write can end it: with status 1,
    // whether the write comes from a search, the benchmark or a reply.
    struct Case {
        const char* what;
        Lines args;
        std::string before;  // sent before the output is closed...
        std::string wait;    // ...once a line starting with this has arrived
        std::string after;   // sent after
    } cases[] = {
        {"during go infinite", {}, "go infinite\n", "info depth 2", ""},
        {"go depth 20 after the close", {}, "", "Copyright", "go depth 20\n"},
        {"replies after the close", {}, "", "Copyright", "uci\nisready\n"},
        {"bench, closed at once", {"bench"}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineProcess e;
        ASSERT_TRUE(engine_start(e, korvale_path(), c.args));
        engine_send(e, c.before);
        if (!c.wait.empty()) {
            EXPECT_FALSE(engine_wait_for(e, c.wait, WAIT_MS).empty());
        }
        close(e.from_engine);
        e.from_engine = -1;
        engine_send(e, c.after);  // may fail: the engine can be gone already
        EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 1);
        engine_kill(e);
    }
}

}  // namespace
