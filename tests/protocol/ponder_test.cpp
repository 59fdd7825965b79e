// Pondering: go ponder searches until ponderhit or stop, ponderhit starts
// the clock budget, and with Ponder on the answer names the reply expected.
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0";
const char* const MATE_IN_ONE = "6k1/8/6K1/8/8/8/8/R7 w - -";

// Long enough for a budget wrongly read while pondering to have run out:
// twice the 400 ms of the clock test, ten times the 25 ms of the others.
constexpr int PONDER_MS = 800;
constexpr int HOLD_MS = 250;

struct PonderTest : EngineSession {
    // The bestmove line among lines.
    static std::string bestmove_line(const Lines& lines) {
        for (const std::string& line : lines)
            if (line.rfind("bestmove", 0) == 0) return line;
        return "<none>";
    }

    // Waits, then checks with isready that no answer has come; returns the
    // lines up to the readyok.
    Lines expect_no_answer_yet(int wait_ms, const std::string& what) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        send("isready\n");
        Lines seen = until("readyok");
        EXPECT_EQ(count_prefix(seen, "bestmove"), 0) << what << ": answered before being told to";
        return seen;
    }
};

TEST_F(PonderTest, PonderOnNamesTheSecondMoveOfTheLastLine) {
    struct Case {
        const char* ponder;  // the option's value
        const char* fen;     // nullptr: the start position
        bool named;          // a ponder move follows
    } cases[] = {
        {"true", nullptr, true},   {"yes", nullptr, true},
        {"1", MATE_IN_TWO, true},  {"TRUE", nullptr, true},
        {"false", nullptr, false}, {"true", MATE_IN_ONE, false},  // the line ends with the mate
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.ponder) + (c.fen ? ", " : "") + (c.fen ? c.fen : "");
        const std::string position =
            std::string("position ") + (c.fen ? "fen " + std::string(c.fen) : "startpos");
        // Verbose off shows the first move only, but the reply is the same
        // line's second move: the search is the same, node for node
        std::string answers[2];
        for (const char* verbose : {"true", "false"}) {
            ASSERT_TRUE(start(korvale_path()));
            ASSERT_EQ(ask("setoption name Ponder value " + std::string(c.ponder) +
                          "\nsetoption name Verbose value " + verbose + "\n" + position + "\n"),
                      Lines{})
                << name;
            Lines out = search("go depth 6");
            std::vector<ScoreLine> scores = score_lines(out);
            ASSERT_FALSE(scores.empty()) << name;
            const std::vector<std::string>& pv = scores.back().pv;
            ASSERT_FALSE(pv.empty()) << name;
            answers[verbose[0] == 'f'] = bestmove_line(out);
            if (verbose[0] == 't') {
                EXPECT_EQ(bestmove_line(out), "bestmove " + pv[0] + (c.named ? " ponder " + pv.at(1) : ""))
                    << name;
            }
        }
        EXPECT_EQ(answers[1], answers[0]) << name << ", Verbose off";
    }
}

TEST_F(PonderTest, AReplyIsNamedWheneverThePositionHasOne) {
    // A line of one move (depth 1 ends in the quiescence search's stand-pat)
    // still names a reply: the table's, or the first the picker would try.
    // A position after the move without one names none.
    struct Case {
        const char* fen;  // nullptr: the start position
        const char* go;
        bool named;
    } cases[] = {
        {nullptr, "go depth 1", true},
        {"7k/8/8/8/8/8/6r1/7K w - -", "go depth 5", true},  // Kxg2, then the king alone
        {"7k/8/8/8/8/8/8/K7 w - -", "go depth 1", true},
        {"7k/8/6QK/8/8/8/8/8 w - -", "go depth 3", false},    // Qg7 mates: no reply after it
        {"7k/6Q1/6K1/8/8/8/8/8 b - -", "go depth 3", false},  // no move at all: bestmove 0000
    };
    ASSERT_EQ(ask("setoption name Ponder value true\n"), Lines{});
    for (const Case& c : cases) {
        const std::string position =
            std::string("position ") + (c.fen ? "fen " + std::string(c.fen) : "startpos");
        ASSERT_EQ(ask(position + "\n"), Lines{}) << position;
        const std::string best = bestmove_line(search(c.go));
        std::istringstream words(best);
        std::string word, move, ponder, reply;
        words >> word >> move >> ponder >> reply;
        EXPECT_EQ(ponder == "ponder", c.named) << position << ": " << best;
        if (ponder != "ponder") continue;
        // both moves are legal in turn: position refuses an illegal one
        EXPECT_EQ(ask(position + " moves " + move + " " + reply + "\n"), Lines{}) << position << ": " << best;
        EXPECT_TRUE(is_coordinate_move(reply)) << best;
    }
}

TEST_F(PonderTest, PonderhitStartsTheBudgetOfTheGoLine) {
    ASSERT_EQ(ask("setoption name Ponder value true\n"), Lines{});
    // White's clock gives min(16000 - 25, 16000 / 40) = 400 ms
    const Clock::time_point go = Clock::now();
    send("go ponder wtime 16000 btime 16000\n");
    Lines out = expect_no_answer_yet(PONDER_MS, "pondering");
    const Clock::time_point hit = Clock::now();
    send("ponderhit\n");
    Lines rest = until("bestmove");
    out.insert(out.end(), rest.begin(), rest.end());
    const auto after_hit = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hit).count();
    // the whole 400 ms from the ponderhit, although the go is older than that
    EXPECT_GE(after_hit, 390) << "answered " << after_hit << " ms after ponderhit";
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(hit - go).count(), PONDER_MS);

    // one search throughout: its iterations go on deepening past the ponderhit
    send("isready\n");
    Lines seen = until("readyok");
    EXPECT_EQ(count_prefix(seen, "bestmove"), 0);  // answered once
    EXPECT_EQ(count_prefix(seen, "info"), 0);
    std::vector<ScoreLine> scores = score_lines(out);
    ASSERT_GE(scores.size(), 2u);
    for (size_t i = 0; i < scores.size(); ++i) EXPECT_EQ(scores[i].depth, int(i) + 1);
    const std::string best = bestmove_line(out);
    EXPECT_EQ(best.rfind("bestmove " + scores.back().pv[0], 0), 0u) << best;
}

TEST_F(PonderTest, APonderSearchAnswersOnlyOnPonderhitOrStop) {
    // Each search ends by itself, or runs on, while pondering; its answer
    // waits all the same. The clocks would have ended it long before.
    struct Case {
        const char* name;
        const char* fen;  // nullptr: the start position
        const char* go;
        const char* ending;
        const char* answer;  // nullptr: any move
    } cases[] = {
        {"runs on, stop", nullptr, "go ponder wtime 1000 btime 1000", "stop", nullptr},
        {"runs on, quit", nullptr, "go ponder wtime 1000 btime 1000", "quit", nullptr},
        {"depth cap, ponderhit", nullptr, "go ponder wtime 1000 btime 1000 depth 2", "ponderhit", nullptr},
        {"depth cap, stop", nullptr, "go ponder depth 2", "stop", nullptr},
        {"node limit, ponderhit", nullptr, "go ponder nodes 3000 wtime 1000", "ponderhit", nullptr},
        {"mate found, ponderhit", MATE_IN_TWO, "go ponder wtime 1000 btime 1000", "ponderhit", "d5f6"},
        {"ponder and infinite, ponderhit then stop", nullptr, "go ponder infinite depth 2", "ponderhit",
         nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        if (c.fen) {
            ASSERT_EQ(ask("position fen " + std::string(c.fen) + "\n"), Lines{});
        }
        send(std::string(c.go) + "\n");
        until("info score");
        expect_no_answer_yet(HOLD_MS, c.name);

        send(std::string(c.ending) + "\n");
        const bool infinite = std::string(c.go).find("infinite") != std::string::npos;
        if (infinite) {
            expect_no_answer_yet(100, c.name);  // infinite still waits for stop
            send("stop\n");
        }
        Lines rest = std::string(c.ending) == "quit" ? engine_read_all(e, WAIT_MS) : until("bestmove");
        EXPECT_EQ(count_prefix(rest, "bestmove"), 1) << c.name;
        const std::string best = bestmove_line(rest);
        if (c.answer) EXPECT_EQ(best, "bestmove " + std::string(c.answer)) << c.name;
        else EXPECT_TRUE(is_coordinate_move(best.substr(9))) << c.name << ": " << best;
        if (std::string(c.ending) == "quit") EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0) << c.name;
        else EXPECT_EQ(ask(""), Lines{}) << c.name;  // nothing more comes
    }
}

TEST_F(PonderTest, PonderhitOutsideAPonderSearchDoesNothing) {
    EXPECT_EQ(ask("ponderhit\n"), Lines{});
    // during an ordinary search it is read like stop and isready, and the
    // search goes on
    send("go\n");
    until("info score");
    send("ponderhit\n");
    expect_no_answer_yet(100, "go");
    send("stop\n");
    EXPECT_EQ(count_prefix(until("bestmove"), "bestmove"), 1);
    // and the next search is an ordinary one
    Lines out = search("go depth 3");
    EXPECT_EQ(score_lines(out).size(), 3u);
    EXPECT_EQ(ask("ponderhit\n"), Lines{});
}

}  // namespace
