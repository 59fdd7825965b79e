// gives_check: which kind of check a move gives, with the precedence rules
// for moves that check in two ways, and agreement with the position the
// move actually produces.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"

namespace {

// Tests gives_check, which must tell the kind of check before the move is played. One test pins
// the rules on chosen positions; the other sweeps the reference positions and compares each answer
// with check_kind_after, which plays the move, reads the checkers and takes it back. Both tests
// share this board and set it up with set_fen before use, and each play_move needs its undo_move
// before the next move is compared.
Board board;

struct CheckCase {
    const char* what;
    const char* fen;
    // Origin, destination and, for a promotion, the piece letter; castling is written as the
    // king's move, e1g1.
    const char* move;
    int expected;
};

// The kind the position after m says it should be: the castled rook's
// check is direct, a checking promoted piece wins over a discovery, and
// any other checker than the piece on the destination makes it discovered.
int check_kind_after(Board& b, Move m) {
    Square f = move_from(m), t = move_to(m);
    // Any other king move changes the file by one at most, so two files mean castling; both
    // differences are tried to cover either wing.
    bool castling = move_piece(m) == KING && (file_of(f) - file_of(t) == 2 || file_of(t) - file_of(f) == 2);
    play_move(b, m);
    // Copied before undo_move, after which the board describes the position before the move again.
    Bitboard checkers = b.st->checkers;
    undo_move(b);
    if (!checkers) return CHECK_NONE;
    // The castled rook does not stand on t, where the king is, so the last line would call its
    // check discovered.
    if (castling) return CHECK_DIRECT;
    // Must come before the last line: with a bishop on f8 and the king on h6, g7g8n checks from
    // both g8 and f8, and the last line would see f8 and answer discovered.
    if (move_promotion(m) != NO_PIECE && (checkers & bit[t])) return CHECK_DIRECT;
    // With both kinds at once, discovered wins: after e4d6 with a rook on e1, the checkers are d6
    // and e1, and removing d6 leaves e1.
    return (checkers & ~bit[t]) ? CHECK_DISCOVERED : CHECK_DIRECT;
}

// Checks every legal move of the board against the position it leads to.
void compare_all_moves(Board& b, const std::string& where) {
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, ALL_PROMOTIONS);
    for (Move* p = list; p != end; ++p) {
        char text[16];
        move_to_string(*p, text, false);
        // A failed ASSERT leaves only this function, so callers ask HasFatalFailure. Either
        // argument may be evaluated first, which does not matter because check_kind_after undoes
        // its move.
        ASSERT_EQ(gives_check(b, *p), check_kind_after(b, *p)) << where << "  " << text;
    }
}

}  // namespace

TEST(GivesCheck, KindsAndPrecedence) {
    // Some cases need the board as it stands after the move. With a rook on a5 and the king on h5,
    // d5e6 takes both pawns off the rank at once, though either alone would still block it. In
    // g7g8r against a king on g2, the rook's line runs through g7, which the pawn has just left.
    const CheckCase cases[] = {
        {"quiet knight move", START_FEN, "g1f3", CHECK_NONE},
        {"quiet double push", START_FEN, "e2e4", CHECK_NONE},
        {"pawn push checks", "4k3/8/3P4/8/8/8/8/K7 w - - 0 1", "d6d7", CHECK_DIRECT},
        {"rook checks along the file", "4k3/8/8/8/8/8/8/K6R w - - 0 1", "h1e1", CHECK_DIRECT},
        {"rook checks along the rank", "4k3/8/8/8/8/8/8/K6R w - - 0 1", "h1h8", CHECK_DIRECT},
        {"rook move without check", "4k3/8/8/8/8/8/8/K6R w - - 0 1", "h1h2", CHECK_NONE},

        {"castled rook checks on the f-file", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CHECK_DIRECT},
        {"castled rook checks on the d-file", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", CHECK_DIRECT},
        {"castled rook checks along the rank through the king's square", "8/8/8/8/8/8/8/2k1K2R w K - 0 1",
         "e1g1", CHECK_DIRECT},
        {"castling without check", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CHECK_NONE},
        {"Black's castled rook checks", "4k2r/8/8/8/8/8/8/5K2 b k - 0 1", "e8g8", CHECK_DIRECT},

        {"knight checks directly and uncovers the rook", "4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4d6",
         CHECK_DISCOVERED},
        {"knight only uncovers the rook", "4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c3", CHECK_DISCOVERED},
        {"knight only checks directly", "4k3/8/8/8/4N3/8/8/K7 w - - 0 1", "e4d6", CHECK_DIRECT},

        {"promoted knight checks while uncovering the bishop", "5B2/6P1/7k/8/8/8/8/K7 w - - 0 1", "g7g8n",
         CHECK_DIRECT},
        {"promoted queen only uncovers the bishop", "5B2/6P1/7k/8/8/8/8/K7 w - - 0 1", "g7g8q",
         CHECK_DISCOVERED},
        {"promoted rook checks through the square the pawn left", "8/6P1/8/8/8/8/6k1/K7 w - - 0 1", "g7g8r",
         CHECK_DIRECT},
        {"promoted knight without check", "8/6P1/8/8/8/8/6k1/K7 w - - 0 1", "g7g8n", CHECK_NONE},
        {"promoted queen checks along the rank", "2k5/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8q", CHECK_DIRECT},
        {"promoted knight misses", "2k5/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8n", CHECK_NONE},

        {"en passant empties the rank between rook and king", "8/8/8/R2Pp2k/8/8/8/K7 w - e6 0 1", "d5e6",
         CHECK_DISCOVERED},
        {"Black's en passant empties the rank", "k7/8/8/8/r2pP2K/8/8/8 b - e3 0 1", "d4e3", CHECK_DISCOVERED},
        {"en passant opens a diagonal through the captured pawn's square",
         "6k1/8/8/3pP3/8/8/B7/K7 w - d6 0 1", "e5d6", CHECK_DISCOVERED},
        {"en passant pawn checks directly", "8/4k3/8/3pP3/8/8/8/K7 w - d6 0 1", "e5d6", CHECK_DIRECT},
        {"en passant without check", "4k3/8/8/3pP3/8/8/8/K7 w - d6 0 1", "e5d6", CHECK_NONE},

        {"king moves along the line: no discovery", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", CHECK_NONE},
        {"king steps off the line", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d2", CHECK_DISCOVERED},
        {"king steps off the line diagonally", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", CHECK_DISCOVERED},
        {"pawn pushes along the line", "4k3/8/8/8/8/3p4/4P3/4R2K w - - 0 1", "e2e3", CHECK_NONE},
        {"pawn double-pushes along the line", "4k3/8/8/8/8/3p4/4P3/4R2K w - - 0 1", "e2e4", CHECK_NONE},
        {"pawn captures off the line", "4k3/8/8/8/8/3p4/4P3/4R2K w - - 0 1", "e2d3", CHECK_DISCOVERED},
        {"pawn pushes off the diagonal line", "7k/8/8/8/8/2P5/8/B6K w - - 0 1", "c3c4", CHECK_DISCOVERED},
    };
    for (const CheckCase& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        Move m = string_to_move(board, c.move);
        EXPECT_EQ(gives_check(board, m), c.expected) << c.what << "\n  " << c.fen << "  " << c.move;
        // the test reads only the move's identity, never a stale check field
        EXPECT_EQ(gives_check(board, with_check(m, 3 - c.expected)), c.expected) << c.what;
    }
}

// Every legal move of the reference positions and of every position one
// move later, rook and bishop promotions included.
TEST(GivesCheck, AgreesWithThePositionAfterTheMove) {
    std::vector<std::string> fens = load_fens();
    // Without this, an empty or shortened list would let the sweep pass with little or nothing
    // compared.
    ASSERT_EQ(fens.size(), 40u);
    for (const std::string& fen : fens) {
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        compare_all_moves(board, fen);
        // Stops at the first mismatch instead of repeating it for the positions that follow.
        if (HasFatalFailure()) return;
        Move list[MAX_MOVES];
        Move* end = gen_moves(board, list, ALL_PROMOTIONS);
        for (Move* p = list; p != end; ++p) {
            char text[16];
            move_to_string(*p, text, false);
            play_move(board, *p);
            // check_kind_after plays a second move on top of this one, so moves nest two deep and
            // are undone last first.
            compare_all_moves(board, fen + " after " + text);
            undo_move(board);
            // Asked after undo_move, so the board is back at the reference position even when the
            // test ends here.
            if (HasFatalFailure()) return;
        }
    }
}
