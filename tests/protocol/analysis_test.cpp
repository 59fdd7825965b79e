// What analysis asks of a search: the root moves it may play (searchmoves),
// a mate in so many moves (go mate), and the line the search found.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0";

// The first move of every line in out, score lines and numbered ones alike.
std::vector<std::string> first_moves(const Lines& out) {
    std::vector<std::string> moves;
    for (const std::string& line : out) {
        size_t at = line.find(" pv ");
        if (line.rfind("info ", 0) == 0 && at != std::string::npos) {
            std::istringstream words(line.substr(at + 4));
            std::string move;
            words >> move;
            moves.push_back(move);
        }
    }
    return moves;
}

struct AnalysisTest : EngineSession {
    void set_position(const std::string& position) { ASSERT_EQ(ask("position " + position + "\n"), Lines{}); }
};

TEST_F(AnalysisTest, SearchmovesSearchesTheListedMovesOnly) {
    struct Case {
        const char* go;
        std::set<std::string> allowed;
        int lines;  // MultiPV
        int per_iteration;
    } cases[] = {
        {"go depth 5 searchmoves e2e4", {"e2e4"}, 1, 1},
        {"go depth 6 searchmoves a2a3 h2h3 b1a3", {"a2a3", "h2h3", "b1a3"}, 1, 1},
        // the list ends at the next word of go's own
        {"go searchmoves g1f3 b1c3 depth 4", {"g1f3", "b1c3"}, 1, 1},
        {"go searchmoves d2d4 nodes 3000 searchmoves f2f3", {"f2f3"}, 1, 1},  // the later list holds
        // no more lines than moves listed
        {"go depth 4 searchmoves g1f3 b1c3", {"g1f3", "b1c3"}, 3, 2},
        {"go depth 4 searchmoves a2a3 a2a4 b2b3 b2b4 c2c3", {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3"}, 3, 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        ASSERT_EQ(ask("setoption name MultiPV value " + std::to_string(c.lines) + "\n"), Lines{});
        Lines out = search(c.go);
        EXPECT_EQ(count_prefix(out, "parse_go()"), 0) << c.go;
        std::vector<std::string> firsts = first_moves(out);
        ASSERT_FALSE(firsts.empty()) << c.go;
        for (const std::string& m : firsts)
            EXPECT_EQ(c.allowed.count(m), 1u) << c.go << ": a line starts " << m;
        EXPECT_EQ(c.allowed.count(bestmove_of(out)), 1u) << c.go << ": " << out.back();
        if (c.lines > 1) {
            EXPECT_EQ(count_prefix(out, "info multipv " + std::to_string(c.per_iteration) + " "), 4) << c.go;
            EXPECT_EQ(count_prefix(out, "info multipv " + std::to_string(c.per_iteration + 1) + " "), 0)
                << c.go;
        }
    }
}

TEST_F(AnalysisTest, SearchmovesOnEveryThread) {
    ASSERT_EQ(ask("setoption name Threads value 3\n"), Lines{});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bestmove_of(search("go depth 8 searchmoves h2h4")), "h2h4");
}

TEST_F(AnalysisTest, SearchmovesSkipsWhatIsNoLegalMove) {
    Lines out = search("go depth 3 searchmoves e2e5 e2e4 e7e5 zz9 e2e4");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(Lines(out.begin(), out.begin() + 3),
              (Lines{"parse_go(): searchmoves \"e2e5\" is not a legal move, skipped",
                     "parse_go(): searchmoves \"e7e5\" is not a legal move, skipped",
                     "parse_go(): searchmoves \"zz9\" is not a legal move, skipped"}));
    EXPECT_EQ(count_prefix(out, "parse_go()"), 3);
    EXPECT_EQ(bestmove_of(out), "e2e4");
}

TEST_F(AnalysisTest, SearchmovesWithNothingToSearchSearchesEveryMove) {
    // what is searched then is the search without the word, node for node
    struct Case {
        const char* position;
        const char* go;
        const char* plain;
        Lines messages;
    } cases[] = {
        {"startpos",
         "go depth 5 searchmoves e7e5",
         "go depth 5",
         {"parse_go(): searchmoves \"e7e5\" is not a legal move, skipped",
          "parse_go(): searchmoves names no move to search, searching all moves"}},
        {"startpos",
         "go searchmoves depth 5",
         "go depth 5",
         {"parse_go(): searchmoves names no move to search, searching all moves"}},
        // a rook promotion is legal, but the search never plays one
        {"fen 8/P7/8/8/8/8/8/k6K w - -",
         "go depth 6 searchmoves a7a8r",
         "go depth 6",
         {"parse_go(): searchmoves names no move to search, searching all moves"}},
        // every move listed: nothing is left out
        {"startpos",
         "go depth 6 searchmoves a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 "
         "h2h4 b1a3 b1c3 g1f3 g1h3",
         "go depth 6",
         {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        set_position(c.position);
        const Lines plain = without_times(search(c.plain));
        ASSERT_TRUE(start(korvale_path()));
        set_position(c.position);
        Lines out = without_times(search(c.go));
        Lines expected = c.messages;
        expected.insert(expected.end(), plain.begin(), plain.end());
        EXPECT_EQ(out, expected) << c.go;
    }
}

// The position after the moves of line from position accepts them all.
void expect_legal(AnalysisTest& t, const std::string& position, const std::vector<std::string>& line) {
    std::string moves;
    for (const std::string& m : line) moves += " " + m;
    EXPECT_EQ(t.ask("position " + position + " moves" + moves + "\n"), Lines{}) << position << ":" << moves;
}

TEST_F(AnalysisTest, GoMateAnswersAMatingMove) {
    struct Case {
        const char* fen;
        int moves;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1},
        {"4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 1 17", 2},
        {MATE_IN_TWO, 2},
        {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", 2},
        {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 0", 3},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 1 1", 3},
    };
    for (const Case& c : cases) {
        const std::string position = "fen " + std::string(c.fen);
        set_position(position);
        Lines out = search("go mate " + std::to_string(c.moves));
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_FALSE(scores.empty()) << c.fen;
        EXPECT_LE(scores.back().depth, 2 * c.moves + 1) << c.fen;
        EXPECT_GE(scores.back().score, 30000 - (2 * c.moves - 1)) << c.fen;
        const std::string best = bestmove_of(out);
        EXPECT_EQ(scores.back().pv.at(0), best) << c.fen;
        // the whole line: the mating move ends it, and it is legal
        EXPECT_EQ(scores.back().pv.size(), size_t(30000 - scores.back().score)) << c.fen;
        expect_legal(*this, position, scores.back().pv);
        // after the move the other side is mated within the moves left
        set_position(position + " moves " + best);
        std::vector<ScoreLine> reply = score_lines(search("go depth " + std::to_string(2 * c.moves)));
        ASSERT_FALSE(reply.empty()) << c.fen;
        EXPECT_LE(reply.back().score, 2 * (c.moves - 1) - 30000) << c.fen << ", after " << best;
    }
}

TEST_F(AnalysisTest, GoMateEndsAtItsDepthCapOrAtTheMate) {
    const std::string mate_in_two = "fen " + std::string(MATE_IN_TWO);
    struct Case {
        std::string position;
        int lines;  // MultiPV
        const char* go;
        int depths;  // iterations reported
    } cases[] = {
        {"startpos", 1, "go mate 3", 7},  // no mate: 2N + 1 plies
        {"startpos", 1, "go mate 1", 3},
        {"startpos", 1, "go mate 3 depth 2", 2},  // the other limits hold
        {"startpos", 1, "go mate 2147483647 depth 4", 4},
        // the other lines deepen beside the mate, which the first line
        // finds at depth 1 (the checks are extended); mate asks for no more
        {mate_in_two, 3, "go depth 8", 8},
        {mate_in_two, 3, "go mate 2 depth 8", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(korvale_path()));
        ASSERT_EQ(ask("setoption name MultiPV value " + std::to_string(c.lines) + "\n"), Lines{});
        set_position(c.position);
        Lines out = search(c.go);
        EXPECT_EQ(count_prefix(out, "info depth"), c.depths) << c.position << ", " << c.go;
        EXPECT_TRUE(is_coordinate_move(bestmove_of(out))) << c.go;
    }
}

TEST_F(AnalysisTest, BadCountsAreReportedAndSetNoLimit) {
    struct Case {
        const char* go;
        Lines messages;
        int depths;  // -1: no search
    } cases[] = {
        {"go mate 0 depth 2", {"parse_go(): invalid mate value \"0\", ignored"}, 2},
        {"go mate -2 depth 2", {"parse_go(): invalid mate value \"-2\", ignored"}, 2},
        {"go mate x depth 2", {"parse_go(): invalid mate value \"x\", ignored"}, 2},
        {"go depth 2 movestogo 0", {"parse_go(): invalid movestogo value \"0\", ignored"}, 2},
        {"go depth 2 mate", {"parse_go(): missing argument for \"mate\""}, -1},
        {"go depth 2 movestogo", {"parse_go(): missing argument for \"movestogo\""}, -1},
    };
    for (const Case& c : cases) {
        if (c.depths < 0) {
            EXPECT_EQ(ask(std::string(c.go) + "\n"), c.messages) << c.go;
            continue;
        }
        Lines out = search(c.go);
        ASSERT_GE(out.size(), c.messages.size()) << c.go;
        EXPECT_EQ(Lines(out.begin(), out.begin() + long(c.messages.size())), c.messages) << c.go;
        EXPECT_EQ(count_prefix(out, "parse_go()"), int(c.messages.size())) << c.go;
        EXPECT_EQ(count_prefix(out, "info depth"), c.depths) << c.go;
    }
}

TEST_F(AnalysisTest, LinesAreTheSearchsOwn) {
    // The table alone gave these a line of one move at the end (an entry
    // that was only a bound), and the mate's line without its mating move.
    set_position("fen 2k5/8/1K6/8/8/8/8/7R w - -");
    std::vector<ScoreLine> mate = score_lines(search("go depth 10"));
    ASSERT_FALSE(mate.empty());
    EXPECT_EQ(mate.back().pv, (std::vector<std::string>{"h1d1", "c8b8", "d1d8"}));

    const char* const fens[] = {
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
        "r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
        "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(start(korvale_path()));
        const std::string position = "fen " + std::string(fen);
        set_position(position);
        std::vector<ScoreLine> scores = score_lines(search("go depth 12"));
        ASSERT_EQ(scores.size(), 12u) << fen;
        EXPECT_GE(scores.back().pv.size(), 6u) << fen;
        for (const ScoreLine& s : scores) expect_legal(*this, position, s.pv);
    }
}

}  // namespace
