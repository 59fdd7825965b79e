// The benchmark: its listing, its signature total, and the start that
// follows it. Each run takes seconds, so each program runs it once.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const char* const BENCH_TOTAL = "5340472";

// The benchmark's whole output as an independent implementation prints it,
// times left out: every position line, every score line, the total.
Lines reference_listing() {
    Lines lines;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/bench_reference.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The position lines of the reference listing: the positions and depths the
// benchmark must search, in order.
Lines reference_positions() {
    Lines fens;
    for (const std::string& line : reference_listing())
        if (line.rfind("fen: ", 0) == 0) fens.push_back(line);
    return fens;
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
    EXPECT_EQ(fens, reference_positions()) << program;
    if (i + 3 > lines.size()) {
        ADD_FAILURE() << program << ": output ends before the banner";
        return {};
    }
    // "%f" of the seconds: six decimals
    const std::string& total = lines[i];
    size_t point = total.rfind('.');
    EXPECT_TRUE(
        point != std::string::npos && total.size() == point + 7 &&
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
    // the bench's own searches are terse, whatever the options say; the
    // session after it searches as uci says, with Verbose on
    Lines search(after.begin() + long(uci.size()), after.end());
    EXPECT_EQ(count_prefix(search, "info depth"), 2);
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

#ifdef KORVALE_COPIES
// Runs the bench of program's copy named copy (through the program that
// takes the copy's name first), from /dev/null.
Lines bench_of_copy(const char* program, const char* copy, int& status) {
    EngineProcess e;
    if (!engine_start_from_file(e, program, "/dev/null", {copy, "bench"})) {
        status = -1;
        return {};
    }
    Lines lines = engine_read_all(e, 10 * WAIT_MS);
    status = engine_wait_exit(e, WAIT_MS);
    engine_kill(e);
    return lines;
}

// Every copy of the engine this processor runs gives the bench's listing,
// in both programs.
TEST(Bench, EveryCopyGivesTheSameListing) {
    bool v3 = __builtin_cpu_supports("x86-64-v3");
    for (const char* program : {KORVALE_COPY_PATH, KORVALE64_COPY_PATH})
        for (const char* copy : {"x86-64", "x86-64-v3", "x86-64-v3-pext"}) {
            if (std::string(copy) != "x86-64" && !v3) continue;
            int status;
            Lines lines = bench_of_copy(program, copy, status);
            EXPECT_EQ(check_bench(lines, copy), Lines{}) << program;
            EXPECT_EQ(status, 0) << program << " " << copy;
        }
}

// A name that is no copy's ends the program at once, with nothing on its output.
TEST(Bench, UnknownCopyEndsTheProgram) {
    int status;
    Lines lines = bench_of_copy(KORVALE_COPY_PATH, "x86-64-v9", status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(lines, Lines{});
}
#endif

}  // namespace
