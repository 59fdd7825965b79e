// The eval picture and text, and the perft listing with its errors.
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Kept in the order the engine lists them, since the tests compare entry by entry: knight moves,
// then single pawn steps, then double steps. A change in generation order fails here even if the
// set of moves is the same.
const Lines START_MOVES = {"Nb1a3", "Nb1c3", "Ng1f3", "Ng1h3", "a2a3", "b2b3", "c2c3",
                           "d2d3",  "e2e3",  "f2f3",  "g2g3",  "h2h3", "a2a4", "b2b4",
                           "c2c4",  "d2d4",  "e2e4",  "f2f4",  "g2g4", "h2h4"};

bool is_time_line(const std::string& line) {
    // The prefix is 11 characters long, so line[11] is the first character of the number; a minus
    // sign there, a negative elapsed time, is refused.
    return is_number_between(line, "time(ms) = ", "") && line[11] != '-';
}

using DiagnosticsTest = EngineSession;

TEST_F(DiagnosticsTest, EvalOfTheStartPosition) {
    // The board is drawn from rank 8 down to rank 1, then come the position's text and the score,
    // which is 0 because both sides stand alike.
    EXPECT_EQ(ask("eval\n"), (Lines{" r n b q k b n r", " p p p p p p p p", " . . . . . . . .",
                                    " . . . . . . . .", " . . . . . . . .", " . . . . . . . .",
                                    " P P P P P P P P", " R N B Q K B N R", START_TEXT, "eval = 0"}));
}

TEST_F(DiagnosticsTest, EvalMarksTheEnPassantSquare) {
    Lines out = ask("position startpos moves e2e4\neval\n");
    // Eight ranks, the position text and the score. Rank r is out[8 - r], so the pawn on e4 shows
    // in out[4] and the passed square e3 in out[5].
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[4], " . . . . P . . .");
    EXPECT_EQ(out[5], " . . . . * . . .");
    EXPECT_EQ(out[6], " P P P P . P P P");
    // e3 is named although no black pawn could capture there, and the text ends without move
    // counters.
    EXPECT_EQ(out[8], "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    EXPECT_TRUE(is_number_between(out[9], "eval = ", "")) << out[9];
}

TEST_F(DiagnosticsTest, PerftOneAndZeroListTheMoves) {
    // Depth 0 lists and counts the same 20 moves as depth 1; only the depth echoed in the result
    // differs.
    for (const char* depth : {"1", "0"}) {
        Lines out = ask(std::string("perft ") + depth + "\n");
        ASSERT_EQ(out.size(), 22u) << "perft " << depth;
        EXPECT_EQ(Lines(out.begin(), out.begin() + 20), START_MOVES) << "perft " << depth;
        // the time comes before the result
        EXPECT_TRUE(is_time_line(out[20])) << out[20];
        EXPECT_EQ(out[21], std::string("perft(") + depth + ") = 20");
    }
}

TEST_F(DiagnosticsTest, PerftTwoListsEachMoveWithItsCount) {
    Lines out = ask("perft 2\n");
    ASSERT_EQ(out.size(), 22u);
    // Each first move leaves Black 20 replies, hence 20 * 20 = 400 below.
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(out[i], START_MOVES[i] + "\t20");
    EXPECT_TRUE(is_time_line(out[20])) << out[20];
    EXPECT_EQ(out[21], "perft(2) = 400");
}

TEST_F(DiagnosticsTest, PerftCountsEveryPromotionPieceEvenAfterASearch) {
    const Lines expected = {"Ka1b1", "Ka1a2", "Ka1b2", "a7a8=Q", "a7a8=N", "a7a8=R", "a7a8=B"};
    ASSERT_EQ(ask("position fen 8/P7/8/8/8/8/7k/K7 w - -\n"), Lines{});
    Lines before = ask("perft 1\n");
    // Three king moves and four promotions, then the time and the result.
    ASSERT_EQ(before.size(), 9u) << ::testing::PrintToString(before);
    EXPECT_EQ(Lines(before.begin(), before.begin() + 7), expected);
    EXPECT_EQ(before[8], "perft(1) = 7");
    // a search generates fewer promotions; the next perft must not inherit that
    search("go depth 2");
    Lines after = ask("perft 1\n");
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(Lines(after.begin(), after.begin() + 7), expected);
}

TEST_F(DiagnosticsTest, PerftLeavesThePositionAsItFoundIt) {
    struct Case {
        const char* position;
        const char* perft;
        const char* result;
    } cases[] = {
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "perft 3",
         "perft(3) = 97862"},
        {"position fen 4k3/8/8/2PpP3/8/8/8/4K3 w - d6", "perft 3", "perft(3) = 376"},
        {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - -", "perft 2", "perft(2) = 0"},  // mated: nothing listed
    };
    for (const Case& c : cases) {
        // The eval output holds the board, the castling and en passant fields and the score, so
        // anything perft failed to restore shows up when the two are compared.
        Lines eval_before = ask(std::string(c.position) + "\neval\n");
        Lines out = ask(std::string(c.perft) + "\n");
        // The mated position lists no moves, which leaves just the time and the result; both are
        // therefore found from the end.
        ASSERT_GE(out.size(), 2u) << c.position;
        EXPECT_EQ(out.back(), c.result) << c.position;
        EXPECT_TRUE(is_time_line(out[out.size() - 2])) << out[out.size() - 2];
        EXPECT_EQ(ask("eval\n"), eval_before) << c.position;
    }
}

TEST_F(DiagnosticsTest, PerftWithoutAUsableDepthCountsNothing) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"perft", "perft(): missing depth"},
        {"perft   ", "perft(): missing depth"},
        {"perft -1", "perft(): depth -1 outside 0 to 32"},
        {"perft 33", "perft(): depth 33 outside 0 to 32"},
        {"perft -2147483648", "perft(): depth -2147483648 outside 0 to 32"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(std::string(c.line) + "\n"), Lines{c.message}) << c.line;
    // a depth past the range of int must not wrap around into it
    Lines out = ask("perft 4294967297\n");
    // 4294967297 is 2^32 + 1: wrapped to 32 bits it would be depth 1 and print 22 lines. The
    // number in the message is left open.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(is_number_between(out[0], "perft(): depth ", " outside 0 to 32")) << out[0];
    EXPECT_EQ(position_text(), START_TEXT);
}

}  // namespace
