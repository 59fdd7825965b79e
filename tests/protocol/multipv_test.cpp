// MultiPV: each iteration reports the best root moves, each on its own
// numbered line, best first; the answer is the first line's move.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0";
const char* const ONE_REPLY = "7k/8/8/8/8/8/6r1/7K w - -";  // Kxg2 only
const char* const MATED = "7k/6Q1/6K1/8/8/8/8/8 b - -";
const char* const STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - -";

struct NumberedLine {
    int index = 0;
    ScoreLine s;
};

// The "info multipv N score ..." lines among lines, in order; a malformed
// one fails the test, and so does an unnumbered score line.
std::vector<NumberedLine> numbered_lines(const Lines& lines) {
    std::vector<NumberedLine> result;
    for (const std::string& line : lines) {
        if (is_score_line(line)) ADD_FAILURE() << "a score line without its number: " << line;
        if (line.rfind("info multipv ", 0) != 0) continue;
        std::istringstream in(line.substr(13));
        NumberedLine n;
        std::string number;
        in >> number;
        std::string rest = line.substr(13 + number.size());
        if (!is_decimal(number) || !parse_score_line("info" + rest, n.s)) {
            ADD_FAILURE() << "malformed line: " << line;
            continue;
        }
        n.index = std::stoi(number);
        result.push_back(n);
    }
    return result;
}

// The numbered lines grouped by iteration; each group must be numbered 1,
// 2, 3, ... and of one depth, the depths rising one at a time from 1.
std::vector<std::vector<ScoreLine>> iterations(const Lines& lines) {
    std::vector<std::vector<ScoreLine>> result;
    for (const NumberedLine& n : numbered_lines(lines)) {
        if (n.index == 1) result.emplace_back();
        if (result.empty() || n.index != int(result.back().size()) + 1) {
            ADD_FAILURE() << "line " << n.index << " out of order";
            continue;
        }
        EXPECT_EQ(n.s.depth, int(result.size())) << "line " << n.index;
        result.back().push_back(n.s);
    }
    return result;
}

struct MultiPvTest : EngineSession {
    void set_lines(int k) {
        ASSERT_EQ(ask("setoption name MultiPV value " + std::to_string(k) + "\n"), Lines{});
    }
};

// Within an iteration: scores that do not rise, different first moves.
void expect_best_first(const std::vector<ScoreLine>& lines, const std::string& what) {
    std::set<std::string> first_moves;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_FALSE(lines[i].pv.empty()) << what << ", line " << i + 1;
        EXPECT_TRUE(first_moves.insert(lines[i].pv[0]).second) << what << ": " << lines[i].pv[0] << " twice";
        if (i) {
            EXPECT_LE(lines[i].score, lines[i - 1].score) << what << ", line " << i + 1;
        }
    }
}

TEST_F(MultiPvTest, EachIterationReportsTheBestMovesBestFirst) {
    struct Case {
        const char* fen;  // nullptr: the start position
        int lines;
        const char* go;
    } cases[] = {
        {nullptr, 3, "go depth 8"},
        {nullptr, 2, "go depth 7"},
        {"r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16", 5, "go depth 7"},
        {nullptr, 256, "go depth 4"},  // every one of the twenty moves
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.fen ? c.fen : "startpos") + ", MultiPV " + std::to_string(c.lines);
        ASSERT_TRUE(start(korvale_path()));
        set_lines(c.lines);
        ASSERT_EQ(ask(std::string("position ") + (c.fen ? "fen " + std::string(c.fen) : "startpos") + "\n"),
                  Lines{});
        Lines out = search(c.go);
        std::vector<std::vector<ScoreLine>> its = iterations(out);
        ASSERT_FALSE(its.empty()) << what;
        EXPECT_EQ(count_prefix(out, "info depth"), int(its.size())) << what;
        const size_t expected = c.lines == 256 ? 20 : size_t(c.lines);
        for (const std::vector<ScoreLine>& it : its) {
            EXPECT_EQ(it.size(), expected) << what << ", depth " << it[0].depth;
            expect_best_first(it, what + ", depth " + std::to_string(it[0].depth));
        }
        EXPECT_EQ(bestmove_of(out), its.back()[0].pv[0]) << what;
    }
}

TEST_F(MultiPvTest, AsManyLinesAsThereAreMoves) {
    struct Case {
        const char* fen;
        int lines;
        int depths;  // the search ends by itself after this many
        int per_iteration;
        int score;           // of the first line, or 1 for any
        const char* answer;  // nullptr: any move
    } cases[] = {
        {ONE_REPLY, 4, 1, 1, 1, "h1g2"},
        {MATED, 3, 1, 1, -30000, "0000"},
        {STALEMATE, 2, 1, 1, 0, "0000"},
        {"7k/8/8/8/8/8/8/K7 w - -", 5, 6, 3, 1, nullptr},  // bare kings: a1 has three moves
    };
    for (const Case& c : cases) {
        set_lines(c.lines);
        ASSERT_EQ(ask("position fen " + std::string(c.fen) + "\n"), Lines{});
        Lines out = search("go depth 6");
        std::vector<std::vector<ScoreLine>> its = iterations(out);
        ASSERT_EQ(its.size(), size_t(c.depths)) << c.fen;
        for (const std::vector<ScoreLine>& it : its) {
            EXPECT_EQ(it.size(), size_t(c.per_iteration)) << c.fen;
            if (c.answer && std::string(c.answer) == "0000") EXPECT_TRUE(it[0].pv.empty()) << c.fen;
            else expect_best_first(it, c.fen);
        }
        if (c.score != 1) {
            EXPECT_EQ(its.back()[0].score, c.score) << c.fen;
        }
        if (c.answer) EXPECT_EQ(bestmove_of(out), c.answer) << c.fen;
        else EXPECT_EQ(bestmove_of(out), its.back()[0].pv.at(0)) << c.fen;
    }
}

TEST_F(MultiPvTest, AMateEndsTheDeepeningOnlyWhenEveryLineHasOne) {
    // the other lines go on deepening beside a mate; the search ends by
    // itself once every line is a mate within the depth
    struct Case {
        const char* fen;
        int lines;
        int depths;  // iterations reported
        int mates;   // lines of the last iteration that mate
        const char* answer;
    } cases[] = {
        {MATE_IN_TWO, 3, 8, 1, "d5f6"},
        {"6k1/8/6K1/8/8/8/8/RR6 w - -", 2, 1, 2, nullptr},  // Ra8 and Rb8 both mate at once
        {"6k1/8/6K1/8/8/8/8/RR6 w - -", 3, 4, 3, nullptr},  // the third line's mate takes depth 4
    };
    for (const Case& c : cases) {
        set_lines(c.lines);
        ASSERT_EQ(ask("position fen " + std::string(c.fen) + "\n"), Lines{});
        Lines out = search("go depth 8");
        std::vector<std::vector<ScoreLine>> its = iterations(out);
        ASSERT_EQ(its.size(), size_t(c.depths)) << c.fen << ", MultiPV " << c.lines;
        for (const std::vector<ScoreLine>& it : its) ASSERT_EQ(it.size(), size_t(c.lines)) << c.fen;
        int mates = 0;
        for (const ScoreLine& line : its.back()) mates += line.score >= 30000 - 8;
        EXPECT_EQ(mates, c.mates) << c.fen << ", MultiPV " << c.lines;
        expect_best_first(its.back(), c.fen);
        if (c.answer) {
            EXPECT_EQ(bestmove_of(out), c.answer) << c.fen;
        }
        EXPECT_EQ(bestmove_of(out), its.back()[0].pv.at(0)) << c.fen;
    }
}

TEST_F(MultiPvTest, ALimitDropsTheLinesItCuts) {
    // the last iteration may be cut after any line: what it reported is
    // still numbered from 1, and the answer is its first line's move
    for (const char* go : {"go nodes 3000", "go nodes 12000", "go nodes 30000"}) {
        ASSERT_TRUE(start(korvale_path()));
        set_lines(4);
        Lines out = search(go);
        std::vector<std::vector<ScoreLine>> its = iterations(out);
        ASSERT_GE(its.size(), 2u) << go;
        for (size_t i = 0; i + 1 < its.size(); ++i) EXPECT_EQ(its[i].size(), 4u) << go << ", depth " << i + 1;
        EXPECT_GE(its.back().size(), 1u) << go;
        expect_best_first(its.back(), go);
        EXPECT_EQ(bestmove_of(out), its.back()[0].pv[0]) << go;
    }
}

TEST_F(MultiPvTest, PonderNamesTheFirstLinesReply) {
    set_lines(3);
    ASSERT_EQ(ask("setoption name Ponder value true\n"), Lines{});
    Lines out = search("go depth 7");
    std::vector<std::vector<ScoreLine>> its = iterations(out);
    ASSERT_FALSE(its.empty());
    const std::vector<std::string>& pv = its.back()[0].pv;
    ASSERT_GE(pv.size(), 2u);
    EXPECT_EQ(out.back(), "bestmove " + pv[0] + " ponder " + pv[1]);
}

}  // namespace
