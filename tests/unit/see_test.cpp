// Static exchange evaluation: the worked exchanges, each a move given as
// origin and destination on a position.
#include <gtest/gtest.h>

#include "board/board.h"
#include "movegen/see.h"

namespace {

// Compares see() with a table of exact material balances. For each row, set_fen loads the position
// into the one shared board, square_of turns the two halves of the move text into square numbers,
// and see() gets only those squares. Rows depend on set_fen running first, as the board still
// holds the previous row's position.
Board board;

struct SeeCase {
    const char* what;
    const char* fen;
    const char* move;  // origin and destination, coordinate text
    // Net gain for the side that moves, negative when the exchange loses material.
    int expected;
};

// Reads just two characters, so a pointer to "e4d5" gives e4 = 4 + 8 * 3 = 28, and the same
// pointer plus 2 gives d5 = 35. The text is not checked, so it must be a lowercase file and a rank
// digit.
Square square_of(const char* text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

}  // namespace

TEST(See, WorkedExchanges) {
    // The balances follow from pawn 80, knight 325, rook 500, queen 1000 and king 16000. With
    // doubled rooks, d2d5 wins 80, loses 500 and regains 325, giving -95. A promotion adds 1000 -
    // 80 = 920, so b7a8 taking a rook gives 1420.
    const SeeCase cases[] = {
        {"pawn takes an undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325},
        {"pawn takes a knight defended by a pawn", "4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 245},
        {"Black pawn takes a knight defended by a pawn", "4k3/8/8/4p3/3N4/2P5/8/4K3 b - - 0 1", "e5d4", 245},
        {"the side is the moving piece's, not the side to move's", "4k3/8/8/4p3/3N4/2P5/8/4K3 w - - 0 1",
         "e5d4", 245},
        {"rook takes a pawn defended by a knight", "4k3/2n5/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -420},
        {"a pinned defender still defends", "3k4/2n5/8/B2p4/8/8/8/3RK3 w - - 0 1", "d1d5", -420},
        {"the rook behind recaptures through the square the first one left",
         "4k3/2n5/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -95},
        {"a queen behind the defending rook joins in once the rook has gone",
         "3q3k/3r4/8/3p4/8/2N5/8/3R3K w - - 0 1", "c3d5", -245},
        {"quiet move to an unattacked square", "4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1d4", 0},
        {"quiet knight move to a square a pawn attacks", "4k3/8/8/4p3/8/1N6/8/4K3 w - - 0 1", "b3d4", -325},
        {"pawn takes an undefended rook on the last rank", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8", 1420},
        {"quiet promotion, undefended", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8", 920},
        {"quiet promotion, the new queen is taken", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8", -80},
        {"the other side's pawn recaptures on its last rank without a bonus",
         "4k3/8/8/8/8/8/2p5/1n3RK1 w - - 0 1", "f1b1", -175},
        {"king takes a defended pawn", "4k3/8/8/8/8/3p4/4p3/4K3 w - - 0 1", "e1e2", 80 - 16000},
        {"the defending king cannot recapture while the square stays attacked",
         "4k3/3p4/8/8/8/8/3R4/3RK3 w - - 0 1", "d2d7", 80},
        {"the defending king recaptures when nothing else attacks", "4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1",
         "d1d7", -420},
        {"en passant wins a pawn", "4k3/8/8/3pP3/8/8/7K/8 w - d6 0 1", "e5d6", 80},
        {"en passant: a rook sees the square through the captured pawn's square",
         "4k3/8/8/3pP3/8/8/7K/3r4 w - d6 0 1", "e5d6", 0},
    };
    for (const SeeCase& c : cases) {
        // A rejected FEN ends the whole test, while a wrong balance below lets the remaining rows
        // run.
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        EXPECT_EQ(see(board, square_of(c.move), square_of(c.move + 2)), c.expected)
            << c.what << "\n  " << c.fen << "  " << c.move;
    }
}
