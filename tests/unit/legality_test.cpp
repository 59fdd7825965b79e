// move_is_legal, for the moves the table hands back: each rule on a small
// position, then every move the pieces of the reference positions could
// name, against the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "movegen/check.h"
#include "movegen/legality.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"

namespace {

// Each check here packs a move from its parts, sets its check kind with with_check, and compares
// the verdict of move_is_legal with an expected one. The first test takes both the parts and the
// verdict from a table, so a row can claim things the board contradicts. The second builds moves
// from the board itself and takes the verdict from gen_moves. In both, set_fen must come first,
// since gives_check and move_is_legal read the position before the move is made. AUTO must stay
// different from every check kind that a row may force.
constexpr int AUTO = -1;  // the check field gives_check computes

struct LegalCase {
    const char* why;
    const char* fen;
    const char* from;
    const char* to;
    // What the move claims, which need not match the board: several rows name a victim or a mover
    // that is not there, and expect a refusal.
    Piece piece, capture, promotion;
    // An en passant row sets this and leaves capture at X, because the square the pawn lands on is
    // empty.
    bool ep;
    // AUTO, or a fixed check kind put into the move as it is, to show that a move with the wrong
    // kind is refused.
    int check;
    bool legal;
};

constexpr Piece P = PAWN, N = KNIGHT, B = BISHOP, R = ROOK, Q = QUEEN, K = KING, X = NO_PIECE;

// Rows often come in near pairs, so that one changed field or piece decides the verdict. With a
// black knight on d5, the queen's move there is refused when it claims a rook or nothing, and
// accepted when it claims the knight. With king a5, pawns d5 and e5 and rook h5, en passant clears
// both pawns off the rank and exposes the king, while e5e6 leaves d5 as a shield. The wrapping
// rows guard against judging by square distance alone: a4 and h4 are 7 apart, just like a real
// pawn capture.
const LegalCase LEGAL_CASES[] = {
    {"plain move", START_FEN, "g1", "f3", N, X, X, false, AUTO, true},
    {"check field says check", START_FEN, "g1", "f3", N, X, X, false, CHECK_DIRECT, false},
    {"check field misses the check", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1", "d7", Q, X, X, false, CHECK_NONE,
     false},
    {"victim gone", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1", "d5", Q, R, X, false, AUTO, false},
    {"other victim", "4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d1", "d5", Q, R, X, false, AUTO, false},
    {"right victim", "4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d1", "d5", Q, N, X, false, AUTO, true},
    {"quiet move onto a piece", "4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d1", "d5", Q, X, X, false, AUTO, false},
    {"own piece as victim", "4k3/8/8/3N4/8/8/8/3QK3 w - - 0 1", "d1", "d5", Q, N, X, false, AUTO, false},
    {"wrong piece kind", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1", "d3", R, X, X, false, AUTO, false},
    {"opponent's piece", "4k3/8/8/8/8/8/8/3QK3 b - - 0 1", "d1", "d3", Q, X, X, false, AUTO, false},
    {"slider blocked", "4k3/8/8/8/8/8/4P3/4R1K1 w - - 0 1", "e1", "e4", R, X, X, false, AUTO, false},
    {"no knight step", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", "b3", N, X, X, false, AUTO, false},
    {"piece with en passant flag", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", "c3", N, X, X, true, AUTO, false},
    {"piece with promotion", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", "c3", N, X, Q, false, AUTO, false},
    // pins
    {"pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2", "c3", N, X, X, false, AUTO, false},
    {"pinned rook along the pin", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "e5", R, X, X, false, AUTO,
     true},
    {"pinned rook takes the pinner", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "e7", R, R, X, false, AUTO,
     true},
    {"pinned rook off the pin", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "d2", R, X, X, false, AUTO, false},
    {"pinned pawn push", "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2", "d3", P, X, X, false, AUTO, false},
    {"pinned pawn double push", "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2", "d4", P, X, X, false, AUTO, false},
    {"pinned pawn takes the pinner", "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2", "c3", P, B, X, false, AUTO,
     true},
    // castling
    {"short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "g1", K, X, X, false, AUTO, true},
    {"long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "c1", K, X, X, false, AUTO, true},
    {"Black's short castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "g8", K, X, X, false, AUTO,
     true},
    {"Black without the right", "r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1", "e8", "g8", K, X, X, false, AUTO,
     false},
    {"short without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1", "g1", K, X, X, false, AUTO,
     false},
    {"long without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "e1", "c1", K, X, X, false, AUTO,
     false},
    {"passing an attacked square", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "g1", K, X, X, false, AUTO,
     false},
    {"landing on an attacked square", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "g1", K, X, X, false, AUTO,
     false},
    {"long past an attacked d1", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "c1", K, X, X, false, AUTO,
     false},
    {"long with only b1 attacked", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "c1", K, X, X, false, AUTO,
     true},
    {"long with b1 occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1", "c1", K, X, X, false, AUTO, false},
    {"short with f1 occupied", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", "e1", "g1", K, X, X, false, AUTO, false},
    {"castling out of check", "1k2r3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "g1", K, X, X, false, AUTO, false},
    // king steps
    {"king onto an attacked square", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1", "e2", K, X, X, false, AUTO,
     false},
    {"king onto a free square", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1", "f1", K, X, X, false, AUTO, true},
    {"king leaps", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e3", K, X, X, false, AUTO, false},
    // in check: only the evasions
    {"block with the knight", "4k3/8/8/8/8/2N5/8/r3K3 w - - 0 1", "c3", "d1", N, X, X, false, AUTO, true},
    {"knight ignores the check", "4k3/8/8/8/8/2N5/8/r3K3 w - - 0 1", "c3", "e4", N, X, X, false, AUTO, false},
    {"king stays on the rank", "4k3/8/8/8/8/2N5/8/r3K3 w - - 0 1", "e1", "f1", K, X, X, false, AUTO, false},
    {"king leaves the rank", "4k3/8/8/8/8/2N5/8/r3K3 w - - 0 1", "e1", "e2", K, X, X, false, AUTO, true},
    // en passant
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", P, X, X, true, AUTO, true},
    {"Black's en passant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", P, X, X, true, AUTO, true},
    {"en passant without the square", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5", "d6", P, X, X, true, AUTO,
     false},
    {"en passant wrapping h to a", "4k3/8/8/p7/7P/8/8/4K3 w - a6 0 1", "h4", "a6", P, X, X, true, AUTO,
     false},
    {"en passant opens the rank", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5", "d6", P, X, X, true, AUTO, false},
    {"push beside the same pawn", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5", "e6", P, X, X, false, AUTO, true},
    {"en passant opens a diagonal", "8/5b2/8/3pP3/8/8/K7/7k w - d6 0 1", "e5", "d6", P, X, X, true, AUTO,
     false},
    // pawn steps
    {"double push", START_FEN, "e2", "e4", P, X, X, false, AUTO, true},
    {"double push over a piece", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", "e4", P, X, X, false, AUTO,
     false},
    {"Black's double push over a piece", "4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", "e7", "e5", P, X, X, false,
     AUTO, false},
    {"double push off the start rank", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", "e5", P, X, X, false, AUTO,
     false},
    {"push onto a piece", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", "e3", P, N, X, false, AUTO, false},
    {"diagonal without a capture", START_FEN, "e2", "d3", P, X, X, false, AUTO, false},
    {"backwards", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", "e2", P, X, X, false, AUTO, false},
    {"capture wrapping a to h", "4k3/8/8/8/P6p/8/8/4K3 w - - 0 1", "a4", "h4", P, P, X, false, AUTO, false},
    {"capture wrapping h to a", "4k3/8/p7/8/7P/8/8/4K3 w - - 0 1", "h4", "a6", P, P, X, false, AUTO, false},
    {"Black's capture wrapping a to h", "4k3/8/8/p7/8/7P/8/4K3 b - - 0 1", "a5", "h3", P, P, X, false, AUTO,
     false},
    // promotions
    {"promotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", P, X, Q, false, AUTO, true},
    {"underpromotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", P, X, R, false, AUTO, true},
    {"last rank without promotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", P, X, X, false, AUTO,
     false},
    {"promotion to a king", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", P, X, K, false, AUTO, false},
    {"promotion short of the last rank", START_FEN, "e2", "e3", P, X, Q, false, AUTO, false},
};

}  // namespace

TEST(MoveIsLegal, StoredMoveRules) {
    Board b;
    for (const LegalCase& c : LEGAL_CASES) {
        // ASSERT rather than EXPECT: if the position is not set up, the remaining checks would
        // judge moves on the wrong board.
        ASSERT_TRUE(set_fen(b, c.fen)) << c.why;
        // make_move is not given the board, so false claims reach move_is_legal unchanged.
        Move m = make_move(sq(c.from), sq(c.to), c.piece, c.capture, c.promotion, c.ep);
        // gives_check runs even for moves that cannot be played, such as a king going from e1 to
        // e3, so it has to cope with them.
        m = with_check(m, c.check == AUTO ? gives_check(b, m) : c.check);
        EXPECT_EQ(move_is_legal(b, m), c.legal) << c.why;
    }
}

TEST(MoveIsLegal, AcceptsExactlyTheGeneratedMovesOfTheReferencePositions) {
    Board b;
    int positions = 0;
    for (const std::string& fen : load_fens()) {
        ASSERT_TRUE(set_fen(b, fen.c_str())) << fen;
        ++positions;
        Move list[MAX_MOVES];
        // All promotions are needed because the sweep below names knight, bishop and rook
        // promotions too, and looks each one up in this list.
        Move* end = gen_moves(b, list, ALL_PROMOTIONS);
        std::vector<Move> legal(list, end);
        for (Move m : legal) {
            int check = gives_check(b, m);
            EXPECT_TRUE(move_is_legal(b, with_check(m, check))) << fen << " " << text(m);
            // The kinds are walked as consecutive integers, so a kind placed outside these two
            // ends would not be tried.
            for (int wrong = CHECK_NONE; wrong <= CHECK_DISCOVERED; ++wrong) {
                if (wrong == check) continue;
                EXPECT_FALSE(move_is_legal(b, with_check(m, wrong))) << fen << " " << text(m);
            }
        }
        // every move the pieces on the board could name, either side's
        for (Square from = 0; from < 64; ++from) {
            Piece piece = b.piece_on[from];
            if (piece == NO_PIECE) continue;
            // The from square is included as a target; such a move names the piece as its own
            // victim and has to be refused.
            for (Square to = 0; to < 64; ++to) {
                // Both end ranks count for either colour, so a pawn is also named as promoting on
                // its own side's first rank, which the generator never offers.
                bool last_rank = piece == PAWN && (rank_of(to) == 0 || rank_of(to) == 7);
                for (Piece promo : {NO_PIECE, KNIGHT, BISHOP, ROOK, QUEEN}) {
                    // A pawn move to an end rank is tried with the four promotions, any other move
                    // once without. A missing or misplaced promotion is left to the table above.
                    if ((promo != NO_PIECE) != last_rank) continue;
                    // The from square plays no part, so pawns nowhere near the en passant square
                    // are flagged too and must be refused.
                    bool ep = piece == PAWN && to == b.st->ep;
                    // The victim is whatever stands on the target, own pieces included; false
                    // victims are covered only by the table.
                    Move m = make_move(from, to, piece, b.piece_on[to], promo, ep);
                    // With the right check kind filled in, a refusal must come from some other
                    // rule.
                    m = with_check(m, gives_check(b, m));
                    bool generated =
                        std::any_of(legal.begin(), legal.end(), [&](Move g) { return same_move(g, m); });
                    // Comparing for equality catches an illegal move let through as well as a
                    // legal one turned away.
                    EXPECT_EQ(move_is_legal(b, m), generated) << fen << " " << text(m);
                }
            }
        }
    }
    // Without this count, an empty or shortened list of positions would pass unnoticed.
    EXPECT_EQ(positions, 40);
}
