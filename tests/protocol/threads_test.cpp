// Threads: one thread is the engine as it was, search for search; several
// answer once, with a legal move, however their search ends, and can be
// changed between searches as often as an interface likes.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const char* const MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// Whether a fresh engine takes move in the position (it names the first
// move it refuses).
bool legal_in(const std::string& fen, const std::string& move) {
    EngineRun run = engine_run(korvale_path(), "position fen " + fen + " moves " + move + "\nquit\n");
    return run.status == 0 && count_prefix(run.lines, "position(): illegal move") == 0;
}

// The answer is the last reported line's first move, and a legal one.
void expect_one_legal_answer(const Lines& out, const std::string& fen, const std::string& what) {
    EXPECT_EQ(count_prefix(out, "bestmove"), 1) << what;
    std::string best = bestmove_of(out);
    std::vector<ScoreLine> scores = score_lines(out);
    ASSERT_FALSE(scores.empty()) << what;
    ASSERT_FALSE(scores.back().pv.empty()) << what;
    EXPECT_EQ(best, scores.back().pv[0]) << what;
    EXPECT_TRUE(legal_in(fen, best)) << what << ": " << best;
}

struct ThreadsTest : EngineSession {
    // A few searches in one session, so that each finds the table the ones
    // before it left: depth, node and multi-line limits, the output without
    // its times.
    Lines some_searches() {
        Lines all;
        const std::string searches[] = {
            "position startpos\ngo depth 9",
            "position fen 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19\ngo nodes 60000",
            "setoption name MultiPV value 3\nposition fen " + std::string(MIDDLEGAME) + "\ngo depth 6",
            "setoption name MultiPV value 1\nposition startpos moves e2e4 c7c5\ngo depth 8 nodes 25000",
        };
        for (const std::string& s : searches)
            for (const std::string& line : without_times(search(s))) all.push_back(line);
        return all;
    }
};

TEST_F(ThreadsTest, OneThreadIsTheEngineAsItWas) {
    const Lines fresh = some_searches();
    ASSERT_EQ(count_prefix(fresh, "bestmove"), 4);

    ASSERT_TRUE(start(korvale_path()));
    ASSERT_EQ(ask("setoption name Threads value 1\n"), Lines{});
    EXPECT_EQ(some_searches(), fresh) << "Threads 1 set";

    // back to one thread after several: nothing of theirs is left but the
    // table, which Clear Hash empties
    ASSERT_TRUE(start(korvale_path()));
    ASSERT_EQ(ask("setoption name Threads value 4\n"), Lines{});
    ASSERT_EQ(count_prefix(search("position fen " + std::string(MIDDLEGAME) + "\ngo depth 8"), "bestmove"),
              1);
    ASSERT_EQ(ask("setoption name Threads value 1\nsetoption name Clear Hash\n"), Lines{});
    EXPECT_EQ(some_searches(), fresh) << "Threads 4, then 1";
}

TEST_F(ThreadsTest, FourThreadsAnswerOnceWithALegalMoveHoweverTheSearchEnds) {
    const std::string fen = MIDDLEGAME;
    const std::string setup = "setoption name Threads value 4\nposition fen " + fen + "\n";

    // ended by the depth, the node limit and stop
    ASSERT_EQ(ask(setup), Lines{});
    Lines out = search("go depth 8");
    expect_one_legal_answer(out, fen, "depth 8");
    EXPECT_EQ(score_lines(out).back().depth, 8);
    EXPECT_EQ(ask(""), Lines{});

    const uint64_t limit = 100000;
    out = search("go nodes " + std::to_string(limit));
    expect_one_legal_answer(out, fen, "nodes");
    // the limit counts every thread's nodes: one that counted the main
    // thread's alone would let the four of them report several times as many
    for (const ScoreLine& s : score_lines(out)) EXPECT_LE(s.nodes, limit + 512 * 6) << "depth " << s.depth;
    EXPECT_EQ(ask(""), Lines{});

    send("go infinite\n");
    out = until("info score cp");
    send("stop\n");
    for (const std::string& line : until("bestmove")) out.push_back(line);
    expect_one_legal_answer(out, fen, "stop");
    EXPECT_EQ(ask(""), Lines{});

    // ended by quit and by the end of input: the answer, then the exit
    for (bool by_quit : {true, false}) {
        ASSERT_TRUE(start(korvale_path()));
        send(setup + "go infinite\n");
        Lines seen = until("info score cp");
        if (by_quit) send("quit\n");
        else engine_close_input(e);
        for (const std::string& line : engine_read_all(e, WAIT_MS)) seen.push_back(line);
        expect_one_legal_answer(seen, fen, by_quit ? "quit" : "end of input");
        EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0) << (by_quit ? "quit" : "end of input");
    }
}

TEST_F(ThreadsTest, FourThreadsKeepSeveralLinesAndPondering) {
    const std::string fen = MIDDLEGAME;
    ASSERT_EQ(
        ask("setoption name Threads value 4\nsetoption name MultiPV value 3\nposition fen " + fen + "\n"),
        Lines{});
    Lines out = search("go depth 6");
    // three numbered lines an iteration, the answer the first line's move
    std::string first_of_last;
    int thirds = 0;
    for (const std::string& line : out) {
        if (line.rfind("info multipv 3 ", 0) == 0) ++thirds;
        if (line.rfind("info multipv 1 ", 0) == 0) first_of_last = line.substr(line.find(" pv ") + 4, 4);
    }
    EXPECT_EQ(thirds, 6);
    EXPECT_EQ(count_prefix(out, "bestmove"), 1);
    EXPECT_EQ(bestmove_of(out).substr(0, 4), first_of_last);
    EXPECT_TRUE(legal_in(fen, bestmove_of(out)));

    // a ponder search goes on under the clock at ponderhit and answers once
    ASSERT_EQ(ask("setoption name MultiPV value 1\nsetoption name Ponder value true\n"), Lines{});
    send("go ponder wtime 2000 btime 2000\n");
    until("info score cp");
    send("ponderhit\n");
    out = until("bestmove");
    EXPECT_EQ(count_prefix(out, "bestmove"), 1);
    EXPECT_TRUE(legal_in(fen, bestmove_of(out).substr(0, bestmove_of(out).find(' '))));
    EXPECT_EQ(ask(""), Lines{});
}

TEST_F(ThreadsTest, EveryLineStaysWholeWhileIsreadyIsAnsweredDuringASearch) {
    // The answers to isready are written by other threads than the search's
    // lines, while those are written: none may cut into another. 64 threads
    // are more than most machines' processors, where the search threads
    // read the input as well.
    constexpr int ROUNDS = 40, ASKS = 10;
    std::string asks;
    for (int i = 0; i < ASKS; ++i) asks += "isready\n";
    for (const char* threads : {"1", "4", "64"}) {
        ASSERT_TRUE(start(korvale_path()));
        ASSERT_EQ(ask(std::string("setoption name Threads value ") + threads + "\n"), Lines{});
        send("go infinite\n");
        Lines out = until("info score");
        // rounds spread over the search's first iterations, which write the
        // most; a torn answer still counts, so that it fails and not hangs
        for (int round = 0; round < ROUNDS; ++round) {
            send(asks);
            int answers = 0;
            auto answered = [&](const std::string& line) {
                return (answers += line.find("readyok") != std::string::npos) == ASKS;
            };
            ASSERT_TRUE(engine_wait_until(e, answered, WAIT_MS, &out)) << threads;
        }
        send("stop\n");
        for (const std::string& line : until("bestmove")) out.push_back(line);
        int readyoks = 0;
        for (const std::string& line : out) {
            readyoks += line == "readyok";
            const std::string move = line.size() > 18 ? line.substr(14, line.find(' ', 14) - 14) : "";
            bool whole = line == "readyok" || is_number_between(line, "info depth ", "") ||
                         (is_coordinate_move(move) &&
                          is_number_between(line, "info currmove " + move + " currmovenumber ", "")) ||
                         is_score_line(line) ||
                         (line.rfind("bestmove ", 0) == 0 && is_coordinate_move(line.substr(9)));
            EXPECT_TRUE(whole) << threads << ": " << line;
        }
        EXPECT_EQ(readyoks, ROUNDS * ASKS) << threads;
        score_lines(out);  // fails on a score line that is not whole
        EXPECT_EQ(ask(""), Lines{}) << threads;
    }
}

TEST_F(ThreadsTest, QuitEndsTheRunWithTheInputLeftOpen) {
    // With more threads than processors a search thread may be the one that
    // reads the quit; the thread that reads the input then still waits for
    // more, which must not keep the engine from ending.
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(start(korvale_path()));
        send("setoption name Threads value 64\ngo infinite\n");
        until("info score");
        send("quit\n");
        Lines rest = engine_read_all(e, WAIT_MS);
        EXPECT_EQ(count_prefix(rest, "bestmove"), 1) << "round " << round;
        EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0) << "round " << round;
    }
}

TEST_F(ThreadsTest, ThreadsAndHashChangeBetweenSearchesAsOftenAsAsked) {
    struct Step {
        const char* threads;
        const char* hash;
    } steps[] = {{"3", "1"}, {"1", "2"}, {"8", "1"}, {"2", "16"}, {"1", "1"}, {"5", "4"}, {"2", "1"}};
    ASSERT_EQ(ask("position fen " + std::string(MIDDLEGAME) + "\n"), Lines{});
    for (const Step& s : steps) {
        const std::string what = std::string("Threads ") + s.threads + ", Hash " + s.hash;
        ASSERT_EQ(ask(std::string("setoption name Threads value ") + s.threads +
                      "\nsetoption name Hash value " + s.hash + "\n"),
                  Lines{})
            << what;
        Lines out = search("go depth 6");
        expect_one_legal_answer(out, MIDDLEGAME, what);
        EXPECT_EQ(score_lines(out).back().depth, 6) << what;
    }
    EXPECT_EQ(option_line("Threads"), "option name Threads type spin default 2 min 1 max 256");
    // sanitized builds check at the exit that every block was given back
    send("quit\n");
    EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0);
}

}  // namespace
