// position: setting up game_board, playing the listed moves, and what a
// refused FEN or move leaves behind. The position is read back with eval.
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const std::string PAWN_A7 = "4k3/P7/8/8/8/8/8/4K3 w - -";

struct PositionTest : EngineSession {
    struct Outcome {
        Lines messages;    // what the position line printed
        std::string text;  // the position text of eval afterwards
    };

    // Sets up the start position with e2e4, runs line, and reads the result.
    Outcome run_line(const std::string& line) {
        Lines out = ask("position startpos moves e2e4\n" + line + "\neval\n");
        if (out.size() < 10) return {out, "<no eval>"};
        return {Lines(out.begin(), out.end() - 10), out[out.size() - 2]};
    }
};

TEST_F(PositionTest, AnyWordBeforeMovesMeansTheStartPosition) {
    Lines with_startpos = ask("position startpos moves e2e4 e7e5\neval\n");
    const char* others[] = {
        "position banana moves e2e4 e7e5", "position moves e2e4 e7e5",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5"};
    for (const char* line : others) EXPECT_EQ(ask(std::string(line) + "\neval\n"), with_startpos) << line;
    ASSERT_EQ(with_startpos.size(), 10u);
    EXPECT_EQ(with_startpos[8], "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6");
}

TEST_F(PositionTest, AcceptedLines) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        // the moves are played from the FEN, not from the start position
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7", "8/3k4/8/8/4P3/8/8/4K3 w - -"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - -"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 moves e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - -"},
        // castling and en passant fields may be left out
        {"position fen 4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - -"},
        // rights without their rook are dropped, and en passant squares
        // that no pawn has just passed over
        {"position fen r3k3/8/8/8/8/8/8/4K3 w KQkq -", "r3k3/8/8/8/8/8/8/4K3 w q -"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - e6", "4k3/8/8/8/8/8/8/4K3 w - -"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - x9", "4k3/8/8/8/8/8/8/4K3 w - -"},
        {"position startpos moves", START_TEXT},
        {"position startpos moves   e2e4   e7e5  ",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"},
    };
    for (const Case& c : cases) {
        Outcome o = run_line(c.line);
        EXPECT_EQ(o.messages, Lines{}) << c.line;
        EXPECT_EQ(o.text, c.text) << c.line;
    }
}

TEST_F(PositionTest, PromotionLetterNamesThePiece) {
    struct Case {
        const char* move;
        const char* text;
    } cases[] = {
        {"a7a8n", "N3k3/8/8/8/8/8/8/4K3 b - -"},
        {"a7a8b", "B3k3/8/8/8/8/8/8/4K3 b - -"},
        {"a7a8r", "R3k3/8/8/8/8/8/8/4K3 b - -"},
        {"a7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - -"},
    };
    for (const Case& c : cases) {
        Lines out = ask("position fen " + PAWN_A7 + " moves " + c.move + "\neval\n");
        ASSERT_EQ(out.size(), 10u) << c.move;
        EXPECT_EQ(out[0], std::string(" ") + c.text[0] + " . . . k . . .") << c.move;
        EXPECT_EQ(out[1], " . . . . . . . .") << c.move;
        EXPECT_EQ(out[8], c.text) << c.move;
    }
}

TEST_F(PositionTest, RefusedFenKeepsThePreviousPosition) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",    // a letter that is no piece
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN0 w KQkq -",    // 0 squares
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // 9 squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",   // a ninth square
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",     // a seventh
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",  // a ninth rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",             // a seventh
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",             // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz -",
        "",
        "8/8/8/8/8/8/8/8 w - -",
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",  // no black king
        "4k3/8/8/8/8/8/8/3KK3 w - -",
        "P3k3/8/8/8/8/8/8/4K3 w - -",
        "4k3/4Q3/8/8/8/8/8/4K3 w - -",  // the side not to move is in check
        "8/8/8/8/8/8/8/8 w - - moves e2e4",
    };
    for (const char* fen : fens) {
        Outcome o = run_line(std::string("position fen ") + fen);
        ASSERT_EQ(o.messages.size(), 1u) << fen;
        const std::string& m = o.messages[0];
        EXPECT_EQ(m.rfind("position(): invalid fen (", 0), 0u) << m;
        const std::string tail = "), position unchanged";
        EXPECT_TRUE(m.size() > tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0) << m;
        EXPECT_EQ(o.text, AFTER_E4) << fen;
    }
}

TEST_F(PositionTest, FirstIllegalMoveEndsTheList) {
    struct Case {
        const char* start;    // FEN, or empty for the start position
        const char* moves;    // the moves part
        const char* refused;  // the token named in the message
        std::string text;     // the position afterwards
    } cases[] = {
        {"", "e2e4 e7", "e7", AFTER_E4},
        {"", "e2e4 e7e", "e7e", AFTER_E4},
        {"", "e2e4 e7e9", "e7e9", AFTER_E4},
        {"", "e2e4 i7i5 e7e5", "i7i5", AFTER_E4},
        {"", "e2e4 e3e4", "e3e4", AFTER_E4},  // from an empty square
        {"", "e2e4 d2d4", "d2d4", AFTER_E4},  // the opponent's piece
        {"", "e2e4 e7e4", "e7e4", AFTER_E4},  // no such move for the pawn
        {"", "e2e4 E7E5", "E7E5", AFTER_E4},
        {"", "e2e4 e7e5q", "e7e5q", AFTER_E4},  // a promotion letter where nothing promotes
        {"", "e2e4 e7e5x", "e7e5x", AFTER_E4},  // a fifth character that is no promotion letter
        {"", "e2e4 e7e5qq", "e7e5qq", AFTER_E4},
        {"", "e7e5", "e7e5", START_TEXT},  // Black's move with White to move
        {PAWN_A7.c_str(), "a7a8", "a7a8", PAWN_A7},
        {PAWN_A7.c_str(), "a7a8k", "a7a8k", PAWN_A7},
        {PAWN_A7.c_str(), "a7a8Q", "a7a8Q", PAWN_A7},
        {PAWN_A7.c_str(), "a7a8p", "a7a8p", PAWN_A7},
        {"r3k3/8/8/8/8/8/8/4K3 w KQkq -", "e1g1", "e1g1", "r3k3/8/8/8/8/8/8/4K3 w q -"},   // no rook
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "e5d6", "e5d6", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},  // no en passant
        {"4k3/8/8/8/8/8/8/r3K3 w - -", "e1f1", "e1f1", "4k3/8/8/8/8/8/8/r3K3 w - -"},      // stays in check
    };
    for (const Case& c : cases) {
        std::string line = *c.start ? std::string("position fen ") + c.start + " moves " + c.moves
                                    : std::string("position startpos moves ") + c.moves;
        Outcome o = run_line(line);
        EXPECT_EQ(o.messages,
                  Lines{"position(): illegal move \"" + std::string(c.refused) + "\", the rest is ignored"})
            << line;
        EXPECT_EQ(o.text, c.text) << line;
    }
    // after all of that the engine still searches
    EXPECT_EQ(count_prefix(search("go depth 2"), "bestmove"), 1);
}

}  // namespace
