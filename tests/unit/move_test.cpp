// The move word and its two notations, and reading the protocol's moves.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board/move.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"

namespace {

// A move between two named squares.
Move mv(const char* from, const char* to, Piece piece, Piece capture = NO_PIECE, Piece promotion = NO_PIECE,
        bool ep = false) {
    // The capture argument comes before the promotion, so a quiet promotion must spell out
    // NO_PIECE first, as in mv("a7", "a8", PAWN, NO_PIECE, QUEEN).
    return make_move(sq(from), sq(to), piece, capture, promotion, ep);
}

// The text of m in a buffer of exactly the documented size, so that the
// sanitizer sees any write past it.
std::string text_of(Move m, bool readable) {
    // The longest text in the cases below is "e5xd6/ep+", nine characters, and the terminating
    // zero makes ten.
    char buf[10];
    move_to_string(m, buf, readable);
    return buf;
}

// The fields of a move, spelled out for failure messages.
std::string fields(Move m) {
    // Squares print as numbers counted from a1 = 0 along the ranks, so b7 is 6 * 8 + 1 = 49. The
    // last item shows the bits from 24 up, which no other item covers.
    return "from " + std::to_string(move_from(m)) + " to " + std::to_string(move_to(m)) + " piece " +
           std::to_string(move_piece(m)) + " capture " + std::to_string(move_capture(m)) + " promotion " +
           std::to_string(move_promotion(m)) + " ep " + std::to_string(move_is_ep(m)) + " check " +
           std::to_string(move_check(m)) + " high " + std::to_string(m >> 24);
}

// Shared by the tests of this file that need a position. Each of them calls set_fen before reading
// it, so no test depends on what another left behind.
Board board;

}  // namespace

TEST(Move, WordLayout) {
    Move m = make_move(sq("b7"), sq("a8"), PAWN, ROOK, QUEEN, false);
    // Squares run from 0 to 63 and take six bits each, which puts "from" at bit 0 and "to" at bit
    // 6; the three piece fields follow at 12, 15 and 18. Moving a field breaks this line even if
    // the accessors still agree with make_move.
    EXPECT_EQ(m, Move(49 | 56 << 6 | PAWN << 12 | ROOK << 15 | QUEEN << 18));
    // The en passant flag is bit 21. Comparing the shifted word with exactly 1 also shows that
    // nothing above it is set.
    EXPECT_EQ(make_move(sq("e5"), sq("d6"), PAWN, NO_PIECE, NO_PIECE, true) >> 21, 1u);
    // The check field starts at bit 22, above the flag, so the shift leaves just the mark, and
    // CHECK_DISCOVERED must be 2.
    EXPECT_EQ(with_check(m, CHECK_DISCOVERED) >> 22, 2u);
    EXPECT_TRUE(is_null_move(MOVE_NONE));
    EXPECT_TRUE(is_null_move(with_check(MOVE_NONE, CHECK_DIRECT)));
    EXPECT_FALSE(is_null_move(mv("a1", "b1", PAWN)));  // every field but "to" is 0
    // the check mark never tells two moves apart
    EXPECT_TRUE(same_move(m, with_check(m, CHECK_DIRECT)));
    EXPECT_TRUE(same_move(with_check(m, CHECK_DISCOVERED), with_check(m, CHECK_DIRECT)));
    // Squares, piece and capture are equal here; the promotion piece alone makes these two
    // different moves.
    EXPECT_FALSE(same_move(m, make_move(sq("b7"), sq("a8"), PAWN, ROOK, KNIGHT, false)));
}

// Coordinate text keeps the two squares and a lower-case promotion letter. The readable form adds
// a piece letter except for pawns, "x", "/ep", "=Q" and one "+" for either kind of check. An en
// passant move has NO_PIECE as its capture, so its "x" has to come from the flag. Castling is told
// by the king's two-file step: e1g1 gives "OO", while e1f1 stays "Ke1f1".
TEST(Move, BothNotations) {
    const struct {
        Move m;
        const char* coordinate;
        const char* readable;
    } cases[] = {
        {mv("e2", "e4", PAWN), "e2e4", "e2e4"},
        {mv("g1", "f3", KNIGHT), "g1f3", "Ng1f3"},
        {with_check(mv("d1", "d7", QUEEN, PAWN), CHECK_DIRECT), "d1d7", "Qd1xd7+"},
        {mv("e5", "d6", PAWN, NO_PIECE, NO_PIECE, true), "e5d6", "e5xd6/ep"},
        {with_check(mv("e5", "d6", PAWN, NO_PIECE, NO_PIECE, true), CHECK_DISCOVERED), "e5d6", "e5xd6/ep+"},
        {mv("b7", "a8", PAWN, ROOK, QUEEN), "b7a8q", "b7xa8=Q"},
        {mv("a7", "a8", PAWN, NO_PIECE, QUEEN), "a7a8q", "a7a8=Q"},
        {mv("a7", "a8", PAWN, NO_PIECE, KNIGHT), "a7a8n", "a7a8=N"},
        {mv("c2", "b1", PAWN, KNIGHT, BISHOP), "c2b1b", "c2xb1=B"},
        {with_check(mv("h2", "h1", PAWN, NO_PIECE, ROOK), CHECK_DIRECT), "h2h1r", "h2h1=R+"},
        {mv("e1", "g1", KING), "e1g1", "OO"},
        {mv("e1", "c1", KING), "e1c1", "OOO"},
        {mv("e8", "g8", KING), "e8g8", "OO"},
        {with_check(mv("e8", "c8", KING), CHECK_DISCOVERED), "e8c8", "OOO+"},
        {mv("e1", "f1", KING), "e1f1", "Ke1f1"},
        {mv("h1", "h8", ROOK, ROOK), "h1h8", "Rh1xh8"},
        // the null move: a promotion field of 0 reads as the pawn letter
        {MOVE_NONE, "a1a1p", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.m, false), c.coordinate) << fields(c.m);
        // A null readable text skips that half of the case; the null move is checked in coordinate
        // form alone.
        if (c.readable) {
            EXPECT_EQ(text_of(c.m, true), c.readable) << fields(c.m);
        }
    }
}

TEST(Move, ReadingCoordinateNotation) {
    // Black pawns stand on both d5 and f5 beside the pawn on e5, but the en passant square is d6,
    // so the two diagonal steps must read differently.
    const char* const AFTER_D5 = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3";
    const char* const PROMOTING = "1n2k2r/P1P5/8/8/8/8/8/R3K2R w KQk - 0 1";
    // The pawn on e4 and the knight on c5 both reach d3, so the en passant flag must depend on the
    // moving piece as well as on the square.
    const char* const BLACK_EP = "rnbqkb1r/pppp1ppp/8/2n5/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1";
    // The text names neither piece nor capture; both come from the board. Reading does not test
    // legality: a1a8 is accepted although the pawn on a7 blocks the rook, and e1c1 although White
    // holds no queen side right. Text after the move is ignored, so "a7a8 e8d7" has a space where
    // the promotion letter would be and promotes to nothing.
    const struct {
        const char* fen;
        const char* text;
        Move want;
    } cases[] = {
        {START_FEN, "e2e4", mv("e2", "e4", PAWN)},
        {START_FEN, "g1f3", mv("g1", "f3", KNIGHT)},
        {START_FEN, "e2e4 e7e5", mv("e2", "e4", PAWN)},
        {AFTER_D5, "e5d6", mv("e5", "d6", PAWN, NO_PIECE, NO_PIECE, true)},
        {AFTER_D5, "e5f6", mv("e5", "f6", PAWN)},  // not the en passant square
        {AFTER_D5, "e5e6", mv("e5", "e6", PAWN)},
        {BLACK_EP, "e4d3", mv("e4", "d3", PAWN, NO_PIECE, NO_PIECE, true)},
        {BLACK_EP, "c5d3", mv("c5", "d3", KNIGHT)},  // only a pawn captures en passant
        {PROMOTING, "a7a8q", mv("a7", "a8", PAWN, NO_PIECE, QUEEN)},
        {PROMOTING, "a7a8n", mv("a7", "a8", PAWN, NO_PIECE, KNIGHT)},
        {PROMOTING, "a7a8b", mv("a7", "a8", PAWN, NO_PIECE, BISHOP)},
        {PROMOTING, "a7a8r", mv("a7", "a8", PAWN, NO_PIECE, ROOK)},
        {PROMOTING, "a7a8", mv("a7", "a8", PAWN)},
        {PROMOTING, "a7a8 e8d7", mv("a7", "a8", PAWN)},
        {PROMOTING, "a7b8q", mv("a7", "b8", PAWN, KNIGHT, QUEEN)},
        {PROMOTING, "c7b8n", mv("c7", "b8", PAWN, KNIGHT, KNIGHT)},
        // letters outside n, b, r, q promote to nothing, never to a king or pawn
        {PROMOTING, "a7a8Q", mv("a7", "a8", PAWN)},
        {PROMOTING, "a7a8k", mv("a7", "a8", PAWN)},
        {PROMOTING, "a7a8p", mv("a7", "a8", PAWN)},
        {PROMOTING, "e1g1", mv("e1", "g1", KING)},
        {PROMOTING, "e1c1", mv("e1", "c1", KING)},
        {PROMOTING, "h1h8", mv("h1", "h8", ROOK, ROOK)},
        {PROMOTING, "a1a8", mv("a1", "a8", ROOK)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        Move m = string_to_move(board, c.text);
        // This compares whole words, so the reader must also leave the check field clear.
        EXPECT_EQ(m, c.want) << c.text << " in " << c.fen << "\n got  " << fields(m) << "\n want "
                             << fields(c.want);
    }
    ASSERT_TRUE(set_fen(board, START_FEN));
    EXPECT_EQ(text_of(string_to_move(board, "e2e4"), false), "e2e4");
    ASSERT_TRUE(set_fen(board, AFTER_D5));
    // The text read had no en passant mark; "/ep" appears because the reader took the flag from
    // the position.
    EXPECT_EQ(text_of(string_to_move(board, "e5d6"), true), "e5xd6/ep");
}

// Every legal move, written in coordinate notation, reads back as itself:
// the protocol's bestmove and position commands rely on the round trip.
TEST(Move, EveryLegalMoveSurvivesTheRoundTrip) {
    // Between them these positions offer castling, promotions with and without capture, and en
    // passant, with either side to move. In the last one, e4d3 would clear both pawns from the
    // fourth rank and open the queen on h4 to the king on a4, so it must not be in the list.
    const char* const fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq - 0 1",
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(set_fen(board, fen)) << fen;
        Move list[MAX_MOVES];
        Move* end = gen_moves(board, list, ALL_PROMOTIONS);
        // Without this an empty list would pass, since the loop below would check nothing.
        ASSERT_GT(end - list, 0) << fen;
        for (Move* m = list; m < end; ++m) {
            std::string text = text_of(*m, false);
            Move back = string_to_move(board, text.c_str());
            // same_move ignores the check field, so that field gets its own test below.
            EXPECT_TRUE(same_move(back, *m))
                << fen << " " << text << "\n got  " << fields(back) << "\n want " << fields(*m);
            EXPECT_EQ(move_check(back), 0) << text;
        }
    }
}
