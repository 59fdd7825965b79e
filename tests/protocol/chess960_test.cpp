// UCI_Chess960: castling fields read by the Chess960 rules from the next
// position command on, castling written and read as the king taking its
// rook, the eval text an interface can send back, and without the option
// the engine of before.
#include <fstream>
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// White: king b1, rooks a1 and h1; Black: king g8, rooks a8 and h8.
const std::string FAR_AND_NEAR = "r5kr/8/8/8/8/8/8/RK5R w HAha - 0 1";

struct Chess960Test : EngineSession {
    void chess960(bool on) {
        ask(std::string("setoption name UCI_Chess960 value ") + (on ? "true" : "false") + "\n");
    }

    // What position_line printed, and the position text of eval afterwards.
    std::pair<Lines, std::string> after(const std::string& position_line) {
        Lines out = ask(position_line + "\neval\n");
        if (out.size() < 10) return {out, "<no eval>"};
        return {Lines(out.begin(), out.end() - 10), out[out.size() - 2]};
    }
};

TEST_F(Chess960Test, TheOptionIsReadByTheNextPositionCommand) {
    const std::string line = "position fen " + FAR_AND_NEAR;
    const Lines refused = {"position(): invalid fen (bad castling field), position unchanged"};
    EXPECT_EQ(after(line).first, refused);
    chess960(true);
    EXPECT_EQ(position_text(), START_TEXT);  // the position set up before stays as it was
    EXPECT_EQ(after(line), std::make_pair(Lines{}, std::string("r5kr/8/8/8/8/8/8/RK5R w KQkq -")));
    EXPECT_EQ(option_line("UCI_Chess960"), "option name UCI_Chess960 type check default true");
    chess960(false);
    EXPECT_EQ(after(line).first, refused);
    // KQkq by the standard rules: the kings are not on e1 and e8
    EXPECT_EQ(after("position fen r5kr/8/8/8/8/8/8/RK5R w KQkq - 0 1").second, "r5kr/8/8/8/8/8/8/RK5R w - -");
}

TEST_F(Chess960Test, CastlingIsTheKingTakingItsRook) {
    chess960(true);
    const struct {
        std::string line;
        Lines messages;
        std::string text;
    } cases[] = {
        // the king steps away from its rook to c1, the rook jumps it; the
        // king stays on g8 and its rook comes to f8
        {"position fen " + FAR_AND_NEAR + " moves b1a1 g8h8", {}, "r4rk1/8/8/8/8/8/8/2KR3R w - -"},
        // the king crosses five squares, or four, to the far rook's side
        {"position fen " + FAR_AND_NEAR + " moves b1h1", {}, "r5kr/8/8/8/8/8/8/R4RK1 b kq -"},
        {"position fen r5kr/8/8/8/8/8/8/RK5R b HAha - 0 1 moves g8a8 b1a1",
         {},
         "2kr3r/8/8/8/8/8/8/2KR3R b - -"},
        // the standard position castles the same way, and the two-file step is no castling
        {"position startpos moves g1f3 g8f6 e2e3 e7e6 f1e2 f8e7 e1h1",
         {},
         "rnbqk2r/ppppbppp/4pn2/8/8/4PN2/PPPPBPPP/RNBQ1RK1 b kq -"},
        {"position startpos moves g1f3 g8f6 e2e3 e7e6 f1e2 f8e7 e1g1",
         {"position(): illegal move \"e1g1\", the rest is ignored"},
         "rnbqk2r/ppppbppp/4pn2/8/8/4PN2/PPPPBPPP/RNBQK2R w KQkq -"},
        // a rook of the other side beyond the castling rook on the rank
        {"position fen 4k3/8/8/8/8/8/8/rR1K4 w B - 0 1 moves d1b1",
         {"position(): illegal move \"d1b1\", the rest is ignored"},
         "4k3/8/8/8/8/8/8/rR1K4 w Q -"},
        // Double Chess960, and the inner of two rooks named by its file
        {"position fen rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w HFca - 0 1",
         {},
         "rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w KQkq -"},
        {"position fen 3k4/8/8/8/8/8/8/3K1R1R w F - 0 1 moves d1f1", {}, "3k4/8/8/8/8/8/8/5RKR b - -"},
        {"position fen 3k4/8/8/8/8/8/8/3K1R1R w F - 0 1", {}, "3k4/8/8/8/8/8/8/3K1R1R w F -"},
    };
    for (const auto& c : cases) {
        auto [messages, text] = after(c.line);
        EXPECT_EQ(messages, c.messages) << c.line;
        EXPECT_EQ(text, c.text) << c.line;
        // the text sets the same position up again
        if (text.rfind('<', 0) != 0) {
            EXPECT_EQ(after("position fen " + text).second, text) << c.line;
        }
    }
}

TEST_F(Chess960Test, BadCastlingLettersAreRefusedLikeAnyBadField) {
    chess960(true);
    const struct {
        const char* fen;
        const char* problem;
    } cases[] = {
        {"r5kr/8/8/8/8/8/8/RK5R w G - 0 1", "castling letter without its rook"},
        {"r5kr/8/8/8/8/8/8/RK5R w Hh2 - 0 1", "bad castling field"},
        {"r5kr/8/8/8/8/8/8/RK5R w HAhaH - 0 1", "bad castling field"},
        {"r5kr/8/8/8/8/8/1K6/R6R w K - 0 1", "castling king not on its first rank"},
        {"4k3/8/8/8/8/8/8/1K4RR w GH - 0 1", "two castling rooks on one side of the king"},
    };
    ask("position startpos moves e2e4\n");
    for (const auto& c : cases) {
        auto [messages, text] = after(std::string("position fen ") + c.fen + " moves b1c1");
        EXPECT_EQ(messages,
                  Lines{"position(): invalid fen (" + std::string(c.problem) + "), position unchanged"})
            << c.fen;
        EXPECT_EQ(text, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3") << c.fen;
    }
}

// The search names castling as it reads it, and perft lists it as it does
// in the standard game.
TEST_F(Chess960Test, SearchAndPerftWriteCastling) {
    chess960(true);
    ask("position fen " + FAR_AND_NEAR + "\n");
    for (const char* castling : {"b1h1", "b1a1"}) {
        Lines out = search(std::string("go depth 4 searchmoves ") + castling);
        EXPECT_EQ(bestmove_of(out), castling);
        std::vector<ScoreLine> lines = score_lines(out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().pv.at(0), castling);
    }
    Lines listing = ask("perft 1\n");
    ASSERT_EQ(listing.size(), 26u);
    EXPECT_EQ(Lines(listing.begin(), listing.begin() + 2), (Lines{"OO", "OOO"}));
    EXPECT_EQ(listing.back(), "perft(1) = 24");
}

// Off again after a Chess960 game, a search is what it always was (with
// the table cleared as a new engine's is): the first search of the
// reference session, line by line.
TEST_F(Chess960Test, OffAgainTheSearchesAreTodays) {
    chess960(true);
    ask("position fen " + FAR_AND_NEAR + " moves b1a1\n");
    search("go depth 6");
    chess960(false);
    ask("setoption name Clear Hash\nposition startpos\n");
    Lines printed = without_times(search("go depth 9")), reference;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/go_reference.txt");
    for (std::string line; std::getline(in, line) && reference.size() < printed.size();)
        reference.push_back(line);
    ASSERT_EQ(printed.size(), reference.size());
    ASSERT_EQ(printed.back().rfind("bestmove", 0), 0u);
    for (size_t i = 0; i < printed.size(); ++i) {
        // the reference was taken before the search kept its own lines:
        // compare each line up to its first move
        size_t at = printed[i].find(" pv ");
        size_t end = at == std::string::npos ? std::string::npos : printed[i].find(' ', at + 4);
        EXPECT_EQ(printed[i].substr(0, end), reference[i].substr(0, end)) << i;
    }
}

}  // namespace
