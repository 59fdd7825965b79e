// The benchmark: its listing, its signature total, and the start that
// follows it. Each run takes seconds, so each program runs it once.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const char* const BENCH_TOTAL = "5340472";

const Lines FEN_LINES = {
    "fen: rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6, depth: 12",
    "fen: r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -, depth: 9",
    "fen: 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -, depth: 12",
    "fen: 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19, depth: 11",
    "fen: rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14, depth: 10",
    "fen: r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14, depth: 11",
    "fen: r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15, depth: 11",
    "fen: r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13, depth: 11",
    "fen: r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16, depth: 10",
    "fen: 4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17, depth: 11",
    "fen: 2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11, depth: 11",
    "fen: r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16, depth: 11",
    "fen: 3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22, depth: 11",
    "fen: r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18, depth: 11",
    "fen: 4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22, depth: 12",
    "fen: 3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26, depth: 12",
};

// The benchmark's whole output as an independent implementation prints it,
// times left out: every position line, every score line, the total.
Lines reference_listing() {
    Lines lines;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/bench_reference.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines up to and including the total, with their times taken out.
Lines without_times(const Lines& lines, size_t total_index) {
    static const std::regex TIME(" time [0-9]+ "), TOTAL_TIME("\ttime = .*$");
    Lines out;
    for (size_t i = 0; i <= total_index && i < lines.size(); ++i)
        out.push_back(std::regex_replace(std::regex_replace(lines[i], TIME, " "), TOTAL_TIME, ""));
    return out;
}

// Checks the benchmark part of a run's output and returns the lines after
// the banner that follows it.
Lines check_bench(const Lines& lines, const char* program) {
    Lines fens;
    size_t i = 0;
    int depth_limit = 0;
    for (; i < lines.size() && lines[i].rfind("nodes = ", 0) != 0; ++i) {
        const std::string& line = lines[i];
        if (line.rfind("fen: ", 0) == 0) {
            fens.push_back(line);
            depth_limit = std::stoi(line.substr(line.rfind(' ') + 1));
            continue;
        }
        ScoreLine s;
        // with Verbose off: only score lines, each with at most one move
        EXPECT_TRUE(parse_score_line(line, s)) << program << ": " << line;
        EXPECT_FALSE(fens.empty()) << program << ": a report before the first position";
        EXPECT_LE(s.pv.size(), 1u) << program << ": " << line;
        EXPECT_LE(s.depth, depth_limit) << program << ": " << line;
    }
    EXPECT_EQ(fens, FEN_LINES) << program;
    if (i + 3 > lines.size()) {
        ADD_FAILURE() << program << ": output ends before the banner";
        return {};
    }
    // "%f" of the seconds: six decimals
    const std::string& total = lines[i];
    size_t point = total.rfind('.');
    EXPECT_TRUE(point != std::string::npos && total.size() == point + 7 &&
                is_number_between(total.substr(0, point), std::string("nodes = ") + BENCH_TOTAL + "\ttime = ", "") &&
                is_decimal(total.substr(point + 1)))
        << program << ": " << total;
    EXPECT_EQ(without_times(lines, i), reference_listing()) << program;
    EXPECT_EQ(lines[i + 1].rfind("Copyright", 0), 0u) << program << ": " << lines[i + 1];
    EXPECT_EQ(lines[i + 2], "") << program;
    return Lines(lines.begin() + long(i) + 3, lines.end());
}

TEST(Bench, InputWaitingDuringTheBenchIsReadAfterIt) {
    // a bench that read input would run these lines in its first search,
    // and the quit would cut the total short
    EngineProcess e;
    ASSERT_TRUE(engine_start(e, korvale_path(), {"bench"}, "uci\ngo depth 2\nquit\n"));
    Lines lines = engine_read_all(e, 10 * WAIT_MS);
    int status = engine_wait_exit(e, WAIT_MS);
    engine_kill(e);
    Lines after = check_bench(lines, "korvale");
    EXPECT_EQ(status, 0);

    const Lines uci = uci_reply();
    ASSERT_GE(after.size(), uci.size()) << ::testing::PrintToString(after);
    EXPECT_EQ(Lines(after.begin(), after.begin() + long(uci.size())), uci);
    // the bench switched the search output off, whatever uci says
    Lines search(after.begin() + long(uci.size()), after.end());
    EXPECT_EQ(count_prefix(search, "info depth"), 0);
    EXPECT_EQ(count_prefix(search, "info currmove"), 0);
    EXPECT_EQ(score_lines(search).size(), 2u);
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(search.back().rfind("bestmove ", 0), 0u) << search.back();
}

TEST(Bench, WideEntriesGiveTheSameTotalWithNullInput) {
    EngineProcess e;
    ASSERT_TRUE(engine_start_from_file(e, korvale64_path(), "/dev/null", {"bench"}));
    Lines lines = engine_read_all(e, 10 * WAIT_MS);
    int status = engine_wait_exit(e, WAIT_MS);
    engine_kill(e);
    // the end of input is read only once the bench is over
    EXPECT_EQ(check_bench(lines, "korvale64"), Lines{});
    EXPECT_EQ(status, 0);
}

}  // namespace
