// go: its parameters and limits, the score lines, and the commands served
// while a search runs.
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Two rows of pawns locked against each other: the very first iteration
// already takes tens of thousands of nodes, so a limit reached at one of the
// 512-node checks cuts it short, and the depth-1 line, always printed, shows
// the node count at which the search stopped.
const char* const HEAVY = "rnbqkbnr/8/pppppppp/PPPPPPPP/8/8/8/RNBQKBNR w - -";
// Nf6+ gxf6 Bxf7 mates.
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0";
// Qd8+ Bxd8 Re8 mates, found at depth 4.
const char* const QUEEN_SACRIFICE = "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1";
const char* const MATE_IN_ONE = "6k1/8/6K1/8/8/8/8/R7 w - -";
// Kxg2 is the only move.
const char* const ONE_REPLY = "7k/8/8/8/8/8/6r1/7K w - -";
const char* const MATED = "7k/6Q1/6K1/8/8/8/8/8 b - -";
const char* const STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - -";

struct GoTest : EngineSession {
    void set_position(const std::string& fen) { ASSERT_EQ(ask("position fen " + fen + "\n"), Lines{}); }

    // Starts an unlimited search and waits for its first report.
    void start_unlimited(const std::string& go_line = "go") {
        send(go_line + "\n");
        until("info score");
    }

    // Nothing is left over: no second bestmove, no late output.
    void expect_quiet() { EXPECT_EQ(ask(""), Lines{}); }
};

TEST_F(GoTest, DepthLimitSetsTheIterations) {
    // a stop outside a search must not keep the next one from searching
    ASSERT_EQ(ask("stop\n"), Lines{});
    struct Case {
        const char* go;
        int iterations;
    } cases[] = {{"go depth 3", 3}, {"go depth 1", 1}, {"go depth -3", 1}, {"go depth 2 depth 4", 4}};
    for (const Case& c : cases) {
        Lines out = search(c.go);
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_EQ(scores.size(), size_t(c.iterations)) << c.go;
        EXPECT_EQ(count_prefix(out, "info depth"), c.iterations) << c.go;
        for (int i = 0; i < c.iterations; ++i) EXPECT_EQ(scores[i].depth, i + 1) << c.go;
        for (size_t i = 1; i < scores.size(); ++i) EXPECT_GE(scores[i].nodes, scores[i - 1].nodes) << c.go;
        ASSERT_FALSE(scores.back().pv.empty()) << c.go;
        EXPECT_EQ(bestmove_of(out), scores.back().pv[0]) << c.go;
        expect_quiet();
    }
}

// line with its principal variation cut to the first move, when it has one.
std::string first_move_only(const std::string& line) {
    size_t at = line.find(" pv ");
    if (at == std::string::npos) return line;
    size_t end = line.find(' ', at + 4);
    return end == std::string::npos ? line : line.substr(0, end);
}

TEST_F(GoTest, SearchesAreWhatTheyWereBeforeTheSearchKeptItsLines) {
    // What the engine printed for this session (times left out) before the
    // search collected its own principal variations: searches limited by
    // depth and nodes, one line and several, with Verbose on and off. Every
    // line, node count and move is the same today; only what follows each
    // line's first move has changed.
    const char* const session[] = {
        "position startpos",
        "go depth 9",
        "go nodes 30000",
        "position fen rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
        "go depth 8",
        "setoption name MultiPV value 3",
        "position startpos moves e2e4 e7e5",
        "go depth 7",
        "go nodes 20000",
        "setoption name MultiPV value 1",
        "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0",
        "go depth 8",
        "setoption name Verbose value false",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "go depth 12",
        "go nodes 40000",
    };
    Lines printed, reference;
    for (const char* command : session) {
        Lines out =
            std::string(command).rfind("go ", 0) == 0 ? search(command) : ask(std::string(command) + "\n");
        for (const std::string& line : without_times(out)) printed.push_back(first_move_only(line));
    }
    std::ifstream in(std::string(TEST_DATA_DIR) + "/go_reference.txt");
    for (std::string line; std::getline(in, line);) reference.push_back(first_move_only(line));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(printed, reference);
}

TEST_F(GoTest, MissingArgumentMeansNoSearch) {
    struct Case {
        const char* go;
        const char* keyword;
    } cases[] = {{"go depth", "depth"}, {"go wtime 1000 nodes", "nodes"}, {"go movetime   ", "movetime"}};
    for (const Case& c : cases)
        EXPECT_EQ(ask(std::string(c.go) + "\n"),
                  Lines{"parse_go(): missing argument for \"" + std::string(c.keyword) + "\""})
            << c.go;
}

TEST_F(GoTest, UnknownParametersAreReportedOneByOneThenTheSearchRuns) {
    Lines out = search("go movesleft 30 wtime 1000");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], "parse_go(): unknown parameter \"movesleft\"");
    EXPECT_EQ(out[1], "parse_go(): unknown parameter \"30\"");
    EXPECT_FALSE(score_lines(out).empty());
    EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << out.back();
}

TEST_F(GoTest, NodeAndTimeLimitsStopAtTheNext512NodeCheck) {
    set_position(HEAVY);
    std::vector<ScoreLine> full = score_lines(search("go depth 1"));
    ASSERT_EQ(full.size(), 1u);
    ASSERT_GT(full[0].nodes, 1536u) << "the position no longer makes depth 1 long enough";

    struct Case {
        const char* go;
        uint64_t nodes;
    } cases[] = {
        {"go nodes 1000", 1024}, {"go nodes 1024", 1024}, {"go nodes 1025", 1536},
        {"go nodes 1", 512},     {"go winc 20", 512},  // an increment without a clock: a negative budget
                                                       // stops at the first check
    };
    for (const Case& c : cases) {
        // a fresh engine: an earlier search's table entries would shorten this one
        ASSERT_TRUE(start(korvale_path()));
        set_position(HEAVY);
        Lines out = search(c.go);
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_EQ(scores.size(), 1u) << c.go;
        EXPECT_EQ(scores[0].depth, 1) << c.go;
        EXPECT_EQ(scores[0].nodes, c.nodes) << c.go;
        EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << c.go << ": " << out.back();
    }
}

TEST_F(GoTest, NodeLimitReportsOnlyIterationsWithinIt) {
    Lines out = search("go nodes 1000");
    std::vector<ScoreLine> scores = score_lines(out);
    ASSERT_GE(scores.size(), 2u);
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(scores[i].depth, int(i) + 1);
        EXPECT_LE(scores[i].nodes, 1024u);
    }
    EXPECT_TRUE(is_coordinate_move(bestmove_of(out)));
}

TEST_F(GoTest, SingleReplyGivesOneIteration) {
    set_position(ONE_REPLY);
    Lines out = search("go depth 10");
    std::vector<ScoreLine> scores = score_lines(out);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].depth, 1);
    EXPECT_EQ(scores[0].pv, Lines{"h1g2"});
    EXPECT_EQ(count_prefix(out, "info depth"), 1);
    EXPECT_EQ(bestmove_of(out), "h1g2");
}

TEST_F(GoTest, AMateWithinTheDepthIsReportedAndPlayed) {
    // the iteration that finds the mate ends the deepening: it is the last
    // one reported, and its move is the answer
    struct Case {
        const char* fen;
        int depth;  // of the iteration that ends the search
        int score;
        const char* answer;
    } cases[] = {
        {MATE_IN_TWO, 3, 30000 - 3, "d5f6"},
        {QUEEN_SACRIFICE, 4, 30000 - 3, "d5d8"},
        {MATE_IN_ONE, 1, 30000 - 1, "a1a8"},
    };
    for (const Case& c : cases) {
        set_position(c.fen);
        Lines out = search("go depth 10");
        EXPECT_EQ(count_prefix(out, "info depth"), c.depth) << c.fen;
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_EQ(scores.size(), size_t(c.depth)) << c.fen;
        EXPECT_EQ(scores.back().depth, c.depth) << c.fen;
        EXPECT_EQ(scores.back().score, c.score) << c.fen;
        ASSERT_FALSE(scores.back().pv.empty()) << c.fen;
        EXPECT_EQ(scores.back().pv[0], c.answer) << c.fen;
        EXPECT_EQ(bestmove_of(out), c.answer) << c.fen;
    }
}

TEST_F(GoTest, NoLegalMoveReportsDepthOneAndAnswers0000) {
    struct Case {
        const char* fen;
        const char* go;
        int score;
    } cases[] = {
        {MATED, "go depth 3", -30000},
        {STALEMATE, "go depth 3", 0},
        {MATED, "go", -30000},  // no limit at all
    };
    for (const Case& c : cases) {
        set_position(c.fen);
        Lines out = search(c.go);
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_EQ(scores.size(), 1u) << c.fen;
        EXPECT_EQ(scores[0].depth, 1) << c.fen;
        EXPECT_EQ(scores[0].score, c.score) << c.fen;
        EXPECT_TRUE(scores[0].pv.empty()) << c.fen;
        EXPECT_EQ(count_prefix(out, "info depth"), 1) << c.fen;
        EXPECT_EQ(out.back(), "bestmove 0000");
    }
}

TEST_F(GoTest, EveryPrincipalVariationStartsWithTheMoveOfItsIteration) {
    // The deeper search leaves, at the later root, a deeper entry that is
    // only a bound and that shallower stores may not replace.
    ASSERT_EQ(ask("position startpos\n"), Lines{});
    Lines first = search("go depth 11");
    ASSERT_EQ(ask("position startpos moves e2e4 g8f6\n"), Lines{});
    Lines second = search("go depth 4");
    for (const Lines* out : {&first, &second}) {
        std::vector<ScoreLine> scores = score_lines(*out);
        ASSERT_FALSE(scores.empty());
        for (const ScoreLine& s : scores) EXPECT_FALSE(s.pv.empty()) << "depth " << s.depth;
        ASSERT_FALSE(scores.back().pv.empty());
        EXPECT_EQ(scores.back().pv[0], bestmove_of(*out));
    }
}

TEST_F(GoTest, IsreadyDuringASearchDoesNotStopIt) {
    start_unlimited();
    send("isready\n");
    Lines seen = until("readyok");
    EXPECT_EQ(count_prefix(seen, "bestmove"), 0);
    // the search goes on and reports its next iteration
    until("info score");
    send("stop\n");
    Lines rest = until("bestmove");
    EXPECT_TRUE(is_coordinate_move(bestmove_of(rest))) << rest.back();
    expect_quiet();
}

TEST_F(GoTest, LinesArrivingTogetherAreBothServed) {
    start_unlimited();
    send("isready\nstop\n");
    Lines seen = until("bestmove");
    EXPECT_EQ(count_prefix(seen, "readyok"), 1);
    EXPECT_EQ(count_prefix(seen, "bestmove"), 1);
    expect_quiet();
}

TEST_F(GoTest, QuitEmptyLineOrEndOfInputDuringASearchAnswersThenExits) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: close the input
    } cases[] = {
        {"quit", "quit\n"},
        {"quit before more lines", "quit\nisready\n"},
        {"empty line", "\n"},
        {"end of input", nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        start_unlimited();
        if (c.text) send(c.text);
        else engine_close_input(e);
        Lines rest = engine_read_all(e, WAIT_MS);
        EXPECT_EQ(count_prefix(rest, "bestmove"), 1) << c.name;
        ASSERT_FALSE(rest.empty()) << c.name;
        EXPECT_EQ(rest.back().rfind("bestmove ", 0), 0u) << c.name << ": nothing may follow the answer";
        EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0) << c.name;
    }
}

TEST_F(GoTest, InfiniteHoldsItsAnswerUntilStopOrQuit) {
    enum Ending { STOP, QUIT, END_OF_INPUT };
    struct Case {
        const char* name;
        const char* fen;  // nullptr: the start position
        const char* go;
        const char* report;  // the search has ended by itself once this
        int reports;         // many lines starting so have come
        Ending ending;
        const char* answer;  // nullptr: any move
    } cases[] = {
        {"depth cap", nullptr, "go infinite depth 2", "info score", 2, STOP, nullptr},
        {"single reply", ONE_REPLY, "go infinite", "info score", 1, STOP, "h1g2"},
        {"mate found", MATE_IN_TWO, "go infinite", "info score cp 29997 depth 3", 1, QUIT, "d5f6"},
        {"stalemate", STALEMATE, "go infinite", "info score cp 0 depth 1", 1, END_OF_INPUT, "0000"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        if (c.fen) set_position(c.fen);
        send(std::string(c.go) + "\n");
        Lines seen;
        for (int i = 0; i < c.reports; ++i) {
            Lines part = until(c.report);
            seen.insert(seen.end(), part.begin(), part.end());
        }
        send("isready\n");
        Lines more = until("readyok");
        seen.insert(seen.end(), more.begin(), more.end());
        if (count_prefix(seen, "bestmove")) {
            ADD_FAILURE() << c.name << ": answered before being told to";
            continue;
        }

        Lines rest;
        if (c.ending == STOP) {
            send("stop\n");
            rest = until("bestmove");
        } else {
            if (c.ending == QUIT) send("quit\n");
            else engine_close_input(e);
            rest = engine_read_all(e, WAIT_MS);
            EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0) << c.name;
        }
        ASSERT_FALSE(rest.empty()) << c.name;
        EXPECT_EQ(count_prefix(rest, "bestmove"), 1) << c.name;
        std::string best = bestmove_of(rest);
        if (c.answer) EXPECT_EQ(best, c.answer) << c.name;
        else EXPECT_TRUE(is_coordinate_move(best)) << c.name << ": " << best;
        if (c.ending == STOP) expect_quiet();
    }
}

TEST_F(GoTest, OtherCommandsDuringASearchAreReadAndIgnored) {
    start_unlimited();
    send(
        "position startpos moves e2e4\n"
        "setoption name Hash value 64\n"
        "setoption name Verbose value false\n"
        "setoption name MultiPV value 3\n"
        "setoption name Threads value 4\n"
        "setoption name Clear Hash\n"
        "eval\n"
        "perft 1\n"
        "uci\n"
        "ucinewgame\n"
        "go depth 1\n"
        "debug on\n"
        "register later\n"
        "xyzzy\n"
        "isready\n");
    Lines seen = until("readyok");
    Lines replies;
    for (const std::string& line : seen)
        if (line.rfind("info ", 0) != 0) replies.push_back(line);
    EXPECT_EQ(replies, (Lines{"loop_step(): unknown command \"xyzzy\"", "readyok"}));
    send("stop\n");
    Lines rest = until("bestmove");
    EXPECT_EQ(count_prefix(rest, "bestmove"), 1);

    EXPECT_EQ(position_text(), START_TEXT);
    EXPECT_EQ(ask("uci\n"), uci_reply());
    EXPECT_EQ(count_prefix(search("go depth 1"), "info depth"), 1);
}

TEST_F(GoTest, LinesSentWithTheGoAreTakenAsDuringItsSearch) {
    // Written with the go, these lines are read before its search begins:
    // they must do what they do during the search, neither wait in a queue
    // behind it (the search would never end) nor run before it.
    struct Case {
        const char* name;
        std::string lines;        // sent with the go, in one write
        const char* before_stop;  // the search goes on until a line starting so has come; nullptr: it answers
        const char* answer;       // the answer, nullptr: any move
    } cases[] = {
        {"isready", "go infinite\nisready\n", "readyok", nullptr},
        {"a dropped position", "go infinite\nposition startpos moves e2e4\nisready\n", "readyok", nullptr},
        {"stop", "go infinite\nstop\n", nullptr, nullptr},
        {"ponderhit starts the clock", "go ponder wtime 1000 btime 1000\nponderhit\n", nullptr, nullptr},
        {"the lines after a stop wait for the answer",
         "go infinite\nstop\nposition fen " + std::string(MATE_IN_ONE) + "\ngo depth 2\n", nullptr, "a1a8"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        send(c.lines);
        Lines out;
        if (c.before_stop) {
            out = until(c.before_stop);
            EXPECT_EQ(count_prefix(out, "bestmove"), 0) << c.name;
            send("stop\n");
        }
        Lines rest = until("bestmove");
        if (c.answer) {
            EXPECT_EQ(count_prefix(rest, "bestmove"), 1) << c.name;  // the first search's
            rest = until("bestmove");
            EXPECT_EQ(bestmove_of(rest), c.answer) << c.name;
        }
        EXPECT_TRUE(is_coordinate_move(bestmove_of(rest))) << c.name;
        EXPECT_EQ(position_text(), c.answer ? "6k1/8/6K1/8/8/8/8/R7 w - -" : START_TEXT) << c.name;
    }
}

TEST_F(GoTest, ClockBudgetsEndTheSearch) {
    // each of these would run far beyond the wait if the wrong value were budgeted
    struct Case {
        const char* moves;  // the game so far
        const char* go;
    } cases[] = {
        {"", "go wtime 200 btime 200"},
        {"", "go movetime 100"},
        {"", "go wtime 1000 winc 0 movetime 100000000"},  // the clock wins over movetime
        {" moves e2e4", "go wtime 100000000 btime 200"},  // Black moves: White's clock is not used
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ask(std::string("position startpos") + c.moves + "\n"), Lines{});
        Lines out = search(c.go);
        EXPECT_FALSE(score_lines(out).empty()) << c.go;
        EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << c.go;
    }
}

TEST_F(GoTest, MoveOverheadComesOffTheClock) {
    // 5000 ms of White's clock without the overhead, 1 ms with it
    ASSERT_EQ(ask("setoption name Move Overhead value 5000\n"), Lines{});
    const auto go = std::chrono::steady_clock::now();
    Lines out = search("go wtime 200000 btime 200000");
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - go).count();
    EXPECT_LT(took, 4000) << "the overhead was not taken off";
    EXPECT_FALSE(score_lines(out).empty());
    EXPECT_TRUE(is_coordinate_move(bestmove_of(out)));
}

TEST_F(GoTest, MovesToGoSpendsMoreOfTheClock) {
    // the start position's search runs for hours, so each answer comes when
    // its budget is spent: 25 ms of this clock, 500 ms with one move to go
    struct Case {
        const char* go;
        long at_least_ms;
    } cases[] = {{"go wtime 1000 btime 1000 movestogo 1", 450}, {"go wtime 1000 btime 1000 movestogo 40", 0}};
    for (const Case& c : cases) {
        const auto go = std::chrono::steady_clock::now();
        Lines out = search(c.go);
        const long took =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - go)
                     .count());
        EXPECT_EQ(count_prefix(out, "parse_go()"), 0) << c.go;
        EXPECT_GE(took, c.at_least_ms) << c.go;
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_FALSE(scores.empty()) << c.go;
        EXPECT_LT(scores.back().time, 1000) << c.go << ": never the whole clock";
        EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << c.go;
    }
}

TEST_F(GoTest, AClockNearlyOrWhollySpentStillAnswersAtOnce) {
    // An unlimited search of the start position runs for hours; these get a
    // budget of 1 ms. The other side's clock is huge, so reading it instead
    // would not answer within the wait either.
    constexpr int PROMPT_MS = 15000;
    const char* const clocks[] = {"30", "39", "1", "0", "-50"};
    struct Side {
        const char* moves;  // the game so far
        const char* own;    // the side to move's keyword
        const char* other;
    } sides[] = {{"", "wtime", "btime"}, {" moves e2e4", "btime", "wtime"}};
    for (const Side& side : sides) {
        for (const char* clock : clocks) {
            std::string go = std::string("go ") + side.own + " " + clock + " " + side.other + " 100000000";
            ASSERT_EQ(ask(std::string("position startpos") + side.moves + "\n"), Lines{});
            send(go + "\n");
            Lines out;
            if (engine_wait_for(e, "bestmove", PROMPT_MS, &out).empty()) {
                ADD_FAILURE() << go << ": no answer within " << PROMPT_MS << " ms";
                ASSERT_TRUE(start(korvale_path()));
                continue;
            }
            EXPECT_FALSE(score_lines(out).empty()) << go;  // depth 1 is always reported
            EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << go;
        }
    }
}

}  // namespace
