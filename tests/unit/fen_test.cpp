// Setting a Board up from FEN: the fields, keys and sums it builds, the
// derived check and attack sets, and what it refuses or trims.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "tests/support/test_support.h"

namespace {

// text in a heap block of exactly its length, so that the sanitizer
// reports any read past the terminator.
std::unique_ptr<char[]> exact_copy(const char* text) {
    // The added one takes in the terminator, so even a blank text gets a one-byte block. Without
    // it the copy would have no end mark, and a correct parser would run off the block.
    size_t n = std::strlen(text) + 1;
    // The array form of unique_ptr releases the block with delete[], matching this new[]. The
    // bytes start uninitialised, which is fine because the copy below fills all n of them.
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), text, n);
    return copy;
}

// set_fen on an exact copy of text.
bool set_from(Board& b, const char* text) { return set_fen(b, exact_copy(text).get()); }

// Checks that the piece arrays agree with each other and that the keys and
// sums of the current state equal those summed afresh over the pieces.
void expect_consistent(const Board& b, const std::string& where) {
    const GameState* st = b.st;
    // The key starts from zobrist_turn when Black is to move and from 0 otherwise. The pawn key
    // has no such term, so the same pawns and kings give the same pawn key whoever is to move.
    uint64_t key = b.turn == BLACK ? zobrist_turn : 0, pawn_key = 0;
    int psq[2][2] = {}, piece_psq[2] = {};
    // Gathers the squares met so far over both colours and all kinds. Each set is tested against
    // it before being merged in, so two sets that claim one square are reported when the second is
    // reached.
    Bitboard seen = 0;
    for (int c = WHITE; c <= BLACK; ++c) {
        Bitboard all = 0;
        for (int k = PAWN; k <= KING; ++k) {
            EXPECT_EQ(b.piece_bb[c][k] & seen, 0u) << where << ": overlapping piece sets";
            seen |= b.piece_bb[c][k];
            all |= b.piece_bb[c][k];
            // The loop header has no step: pop_lsb takes the lowest square out of p, and the loop
            // ends once p is empty. p is a copy, so the board's own set stays whole.
            for (Bitboard p = b.piece_bb[c][k]; p;) {
                Square s = pop_lsb(p);
                EXPECT_EQ(b.piece_on[s], k) << where << " on " << names(bit[s]);
                key ^= zobrist_psq[c][k][s];
                // Only pawns and kings, of both colours, enter the pawn key. Moving any other
                // piece must leave it unchanged.
                if (k == PAWN || k == KING) pawn_key ^= zobrist_psq[c][k][s];
                // One table serves both colours because the index is turned round for Black. A
                // king on e1 (square 4) and one on e8 (square 60) both read entry 4, so mirrored
                // positions give equal sums for the two sides.
                int i = psq_index(Color(c), s);
                psq[c][OPENING] += psq_table[OPENING][k][i];
                psq[c][ENDGAME] += psq_table[ENDGAME][k][i];
                // piece_psq holds opening values only and leaves pawns out, but it does count the
                // king. It is therefore smaller than the opening sum by exactly the pawns' share.
                if (k != PAWN) piece_psq[c] += psq_table[OPENING][k][i];
            }
        }
        EXPECT_EQ(b.all[c], all) << where;
        // bit[...] is a single square, so this also fails when a side has no king or more than
        // one, not just when king_sq is out of date.
        EXPECT_EQ(b.piece_bb[c][KING], bit[b.king_sq[c]]) << where;
    }
    // Occupied squares were compared in the loop above, and this pass takes the rest, so together
    // all 64 entries of piece_on are covered. A stale entry left by an earlier position would show
    // up here.
    for (Square s = 0; s < 64; ++s)
        if (!(seen & bit[s])) {
            EXPECT_EQ(b.piece_on[s], NO_PIECE) << where << " on " << names(bit[s]);
        }
    EXPECT_EQ(st->occ, seen) << where;
    // The fresh key holds piece terms and the side to move, nothing else. Castling rights and the
    // en passant square are not part of st->key, so positions that differ only in those share a
    // key. Adding such terms to the engine's key means adding them here too.
    EXPECT_EQ(st->key, key) << where;
    EXPECT_EQ(st->pawn_key, pawn_key) << where;
    for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(st->psq[c][OPENING], psq[c][OPENING]) << where << " colour " << c;
        EXPECT_EQ(st->psq[c][ENDGAME], psq[c][ENDGAME]) << where << " colour " << c;
        EXPECT_EQ(st->piece_psq[c], piece_psq[c]) << where << " colour " << c;
    }
}

// Indexed by file, a = 0 to h = 7. Both sides can use it because the two armies face each other on
// the same files, with queens on d and kings on e.
constexpr Piece BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

// All tests in the file share this board. Each sets it up with set_from before reading it, so none
// depends on what another test left behind or on the order they run in.
Board board;
Board before;  // a snapshot to show that a refused text changes nothing

}  // namespace

TEST(Fen, StartPosition) {
    // ASSERT rather than EXPECT, since after a refusal the checks below would read whatever
    // position the board held before.
    ASSERT_TRUE(set_from(board, START_FEN));
    const GameState* st = board.st;
    EXPECT_EQ(st, board.states);
    EXPECT_EQ(board.turn, WHITE);
    // The rights are bits: K is 1, Q is 2, k is 4 and q is 8, so all four give 15.
    EXPECT_EQ(st->crights, 15u);
    EXPECT_EQ(st->ep, NO_SQUARE);
    EXPECT_EQ(st->rule50, 0);
    EXPECT_EQ(st->last_move, MOVE_NONE);
    EXPECT_EQ(board.king_sq[WHITE], sq("e1"));
    EXPECT_EQ(board.king_sq[BLACK], sq("e8"));

    // the keys from the layout itself, not from the board
    uint64_t key = 0, pawn_key = 0;
    for (int f = 0; f < 8; ++f) {
        // Squares count from a1 = 0 along each rank, so White's back rank is 0 to 7 and Black's is
        // 56 to 63. The pawns stand on 8 to 15 and 48 to 55.
        key ^= zobrist_psq[WHITE][BACK_RANK[f]][f] ^ zobrist_psq[BLACK][BACK_RANK[f]][56 + f];
        key ^= zobrist_psq[WHITE][PAWN][8 + f] ^ zobrist_psq[BLACK][PAWN][48 + f];
        pawn_key ^= zobrist_psq[WHITE][PAWN][8 + f] ^ zobrist_psq[BLACK][PAWN][48 + f];
        // piece_on stores the kind without its colour, which is why the same expected value serves
        // for both back ranks. The colour has to come from the per-colour sets.
        EXPECT_EQ(board.piece_on[f], BACK_RANK[f]);
        EXPECT_EQ(board.piece_on[56 + f], BACK_RANK[f]);
        for (int r = 2; r < 6; ++r) EXPECT_EQ(board.piece_on[8 * r + f], NO_PIECE);
    }
    // The kings join the pawn key here, outside the loop, because there is one per side and not
    // one per file.
    pawn_key ^= zobrist_psq[WHITE][KING][sq("e1")] ^ zobrist_psq[BLACK][KING][sq("e8")];
    EXPECT_EQ(st->key, key);
    EXPECT_EQ(st->pawn_key, pawn_key);
    EXPECT_EQ(board.piece_bb[WHITE][PAWN], rank_bb[1]);
    EXPECT_EQ(board.piece_bb[BLACK][PAWN], rank_bb[6]);
    EXPECT_EQ(board.all[WHITE], rank_bb[0] | rank_bb[1]);
    EXPECT_EQ(board.all[BLACK], rank_bb[6] | rank_bb[7]);
    EXPECT_EQ(st->occ, rank_bb[0] | rank_bb[1] | rank_bb[6] | rank_bb[7]);

    // This has to come before the calls to pinned, dcheckers and attacked below. In this order it
    // shows that set-up itself leaves every derived bit marked, rather than those calls having
    // done so.
    EXPECT_EQ(st->known, uint32_t(DERIVED_ALL));
    EXPECT_EQ(pinned(board), 0u);
    EXPECT_EQ(dcheckers(board), 0u);
    EXPECT_EQ(st->checkers, 0u);
    // attacked gives the squares hit by the side not to move, here Black, and includes squares
    // where Black's own pieces stand. That is two full ranks plus b8 to g8, 8 + 8 + 6 = 22. The
    // corners a8 and h8 are missing because no black piece guards them.
    EXPECT_EQ(names(attacked(board)), names(rank_bb[5] | rank_bb[6] | squares("b8 c8 d8 e8 f8 g8")));
    EXPECT_EQ(std::popcount(attacked(board)), 22);
    // These are capture squares, not pushes. The eight pawns together cover the whole third rank,
    // although a3 and h3 are each hit by only one of them.
    EXPECT_EQ(pawn_attacks_of(WHITE, board.piece_bb[WHITE][PAWN]), rank_bb[2]);
    EXPECT_EQ(pawn_attacks_of(BLACK, board.piece_bb[BLACK][PAWN]), rank_bb[5]);
    EXPECT_EQ(names(attacks_of(board, WHITE)), names(rank_bb[1] | rank_bb[2] | squares("b1 c1 d1 e1 f1 g1")));

    for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(st->psq[c][OPENING], 3805) << c;
        EXPECT_EQ(st->psq[c][ENDGAME], 3930) << c;
        // The last two terms are the queen, 995, and the king, 10. The terms add up to 3195, so
        // the eight pawns account for the remaining 610 of the 3805 above.
        EXPECT_EQ(st->piece_psq[c], 295 + 295 + 309 + 309 + 491 + 491 + 995 + 10) << c;
    }
    expect_consistent(board, START_FEN);
}

TEST(Fen, AfterTheKingPawnsDoubleStep) {
    ASSERT_TRUE(set_from(board, START_FEN));
    // Both keys are copied out now, because the next set_from overwrites the state that board.st
    // points to.
    uint64_t key = board.st->key, pawn_key = board.st->pawn_key;
    // A Zobrist term cancels when XORed twice, so this one value takes the pawn off e2 and puts it
    // on e4.
    uint64_t moved = zobrist_psq[WHITE][PAWN][sq("e2")] ^ zobrist_psq[WHITE][PAWN][sq("e4")];
    ASSERT_TRUE(set_from(board, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(board.turn, BLACK);
    // e3 is 8 * 2 + 4 = 20. The square is kept although no black pawn stands on d4 or f4 to
    // capture there, and the key comparison below has no term for it.
    EXPECT_EQ(board.st->ep, 20);
    EXPECT_EQ(board.st->crights, 15u);
    EXPECT_EQ(board.st->key, key ^ moved ^ zobrist_turn);
    EXPECT_EQ(board.st->pawn_key, pawn_key ^ moved);
}

TEST(Fen, PieceSquareSums) {
    // Single values can be read off by taking the bare king's 10 and -24 away. The queen on d1 is
    // worth 1005 - 10 = 995 in the opening and 968 + 24 = 992 in the endgame, and the pawn on e4
    // is worth 105 and 90.
    const struct {
        const char* fen;
        int white_opening, white_endgame, white_pieces, black_opening, black_endgame, black_pieces;
    } cases[] = {
        // both kings read index 4: +10 in the opening, -24 in the endgame
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 10, -24, 10, 10, -24, 10},
        {"6k1/8/8/8/8/8/8/6K1 w - - 0 1", 50, -48, 50, 50, -48, 50},
        // knights on the far corners lose 100
        {"N3k3/8/8/8/8/8/8/4K2n w - - 0 1", 210, 271, 210, 210, 271, 210},
        {"4k2N/8/8/8/8/8/8/n3K3 w - - 0 1", 210, 271, 210, 210, 271, 210},
        // pawns count in psq only; Black's e5 reads White's e4
        {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 115, 66, 10, 115, 66, 10},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1005, 968, 1005, 10, -24, 10},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set_from(board, c.fen)) << c.fen;
        const GameState* st = board.st;
        EXPECT_EQ(st->psq[WHITE][OPENING], c.white_opening) << c.fen;
        EXPECT_EQ(st->psq[WHITE][ENDGAME], c.white_endgame) << c.fen;
        EXPECT_EQ(st->piece_psq[WHITE], c.white_pieces) << c.fen;
        EXPECT_EQ(st->psq[BLACK][OPENING], c.black_opening) << c.fen;
        EXPECT_EQ(st->psq[BLACK][ENDGAME], c.black_endgame) << c.fen;
        EXPECT_EQ(st->piece_psq[BLACK], c.black_pieces) << c.fen;
    }
}

TEST(Fen, PinsDiscoveredChecksAndCheckers) {
    // All three sets are seen from the side to move. pinned holds its pieces that alone shield its
    // own king, dcheckers its pieces that alone stand between one of its sliders and the enemy
    // king, and checkers the enemy pieces attacking its king. In the first row the knight on e2 is
    // the only piece between the rook on e8 and the king on e1, so it is pinned.
    const struct {
        const char* fen;
        const char* pinned;
        const char* dcheckers;
        const char* checkers;
    } cases[] = {
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", "", ""},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "", "e4", ""},
        {"7k/8/8/b7/8/8/3N4/4K3 w - - 0 1", "d2", "", ""},
        {"4r2k/8/8/b7/8/8/3NN3/4K3 w - - 0 1", "d2 e2", "", ""},
        {"7k/8/8/q7/8/8/3N4/4K3 w - - 0 1", "d2", "", ""},
        {"7k/8/8/8/8/8/1N6/B3K3 w - - 0 1", "", "b2", ""},
        {"4k3/4n3/8/8/8/8/8/4R2K b - - 0 1", "e7", "", ""},
        {"4K3/8/8/8/4n3/8/8/k3r3 b - - 0 1", "", "e4", ""},
        // a second piece of either colour on the line: no pin, no discovery
        {"4r2k/8/8/8/4P3/8/4N3/4K3 w - - 0 1", "", "", ""},
        {"4r2k/8/8/4p3/8/8/4N3/4K3 w - - 0 1", "", "", ""},
        {"4k3/4p3/8/8/4N3/8/8/K3R3 w - - 0 1", "", "", ""},
        // the opponent's piece on the line is not ours to pin
        {"4r2k/8/8/8/8/8/4n3/4K3 w - - 0 1", "", "", ""},
        // a slider pins only along the lines it moves on
        {"7k/8/8/r7/8/8/3N4/4K3 w - - 0 1", "", "", ""},
        {"4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "", "", ""},
        // checks, double checks, and a blocked line
        {"4k3/8/8/8/1b6/3n4/8/4K3 w - - 0 1", "", "", "b4 d3"},
        {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "", "", "a1 f3"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "", "", "d2"},
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", "", "", "d7"},
        {"4k3/8/8/8/8/2q5/3P4/4K3 w - - 0 1", "d2", "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set_from(board, c.fen)) << c.fen;
        // Both sides go through names, so the order in which the table lists its squares does not
        // matter, and a failure prints squares instead of a raw number.
        EXPECT_EQ(names(pinned(board)), names(squares(c.pinned))) << c.fen;
        EXPECT_EQ(names(dcheckers(board)), names(squares(c.dcheckers))) << c.fen;
        EXPECT_EQ(names(board.st->checkers), names(squares(c.checkers))) << c.fen;
    }
}

TEST(Fen, AttackSets) {
    // a rook's line ends on the king it hits: e1 behind the king is not attacked
    ASSERT_TRUE(set_from(board, "8/8/8/8/8/8/8/R2k3K b - - 0 1"));
    // The rook on a1 gives the a-file and b1 to d1, and the king on h1 gives g1, g2 and h2. A king
    // stepping back from d1 to e1 would still be in check, yet e1 is not in this set, so the set
    // alone cannot prove such a retreat legal.
    EXPECT_EQ(names(attacked(board)), names(squares("a2 a3 a4 a5 a6 a7 a8 b1 c1 d1 g1 g2 h2")));
    // Black is to move, so the attacker is White. The second position has White to move, and there
    // the same comparison is made with Black.
    EXPECT_EQ(attacked(board), attacks_of(board, WHITE));
    EXPECT_EQ(names(board.st->checkers), "a1");
    // pawn attacks do not wrap round the board's edge
    ASSERT_TRUE(set_from(board, "4k3/p6p/8/8/8/8/P6P/4K3 w - - 0 1"));
    // The pawns on a2 and h2 have one capture square each. Shifting without masking off the edge
    // file would add a square on the opposite side of the board.
    EXPECT_EQ(names(pawn_attacks_of(WHITE, board.piece_bb[WHITE][PAWN])), "b3 g3");
    EXPECT_EQ(names(pawn_attacks_of(BLACK, board.piece_bb[BLACK][PAWN])), "b6 g6");
    EXPECT_EQ(attacked(board), attacks_of(board, BLACK));
}

// How the engine reads every field, including the text it refuses and the
// values it trims; a refused text leaves the previous position as it was.
TEST(Fen, AcceptedRefusedAndTrimmedInput) {
    // Names the one field an accepted row compares with want. NONE goes with the refused rows,
    // which have no field to compare.
    enum Field { NONE, CRIGHTS, EP, TURN };
    // The material rows follow one sum: pieces beyond the starting set must come from promotions,
    // so they and the remaining pawns may not exceed eight. Six pawns with one extra queen make 7
    // and pass. Six pawns with two extra queens and an extra rook make 9 and are refused.
    const struct {
        const char* fen;
        bool accepted;
        Field field;
        int want;
    } cases[] = {
        // placement characters
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/3x4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN\xd2 w KQkq - 0 1", false, NONE, 0},
        // squares per rank, number of ranks
        {"rnbqkbnr/pppppppp/8/8/4P4/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/7NN/PPPPPPPP/R1BQKB1R w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/7/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/ppp", false, NONE, 0},
        {"", false, NONE, 0},
        {"   ", false, NONE, 0},
        // side to move
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w- KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR - KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", true, TURN, BLACK},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", true, TURN, BLACK},
        // castling: "-" or K, Q, k, q in that order, each at most once
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w QK - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w kK - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqK - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KK - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ,kq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w -K - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w K- - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w x - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, CRIGHTS, 15},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq - 0 1", true, CRIGHTS, 9},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qk - 0 1", true, CRIGHTS, 6},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w K - 0 1", true, CRIGHTS, 1},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w q - 0 1", true, CRIGHTS, 8},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", true, CRIGHTS, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", true, CRIGHTS, 15},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq ", true, CRIGHTS, 15},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", true, CRIGHTS, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ", true, CRIGHTS, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   w   KQkq   -   0   1", true, CRIGHTS, 15},
        // rights without their king and rook at home are dropped
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", true, CRIGHTS, 14},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w KQkq - 0 1", true, CRIGHTS, 12},
        {"1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, CRIGHTS, 7},
        {"rnbk1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, CRIGHTS, 3},
        {"rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNr w KQkq - 0 1", true, CRIGHTS, 10},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK1NB w KQkq - 0 1", true, CRIGHTS, 14},
        // en passant: kept when a pawn can just have passed over the square
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true, EP, 20},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", true, EP, 43},
        {"rnbqkbnr/ppppppp1/8/7p/8/8/PPPPPPPP/RNBQKBNR w KQkq h6 0 2", true, EP, 47},
        {"rnbqkbnr/pppppppp/8/8/P7/8/1PPPPPPP/RNBQKBNR b KQkq a3 0 1", true, EP, 16},
        // ... and trimmed to none otherwise
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e6 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq d3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/4N3/PPPP1PPP/R1BQKBNR b KQkq e3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPPNPPP/R1BQKBNR b KQkq e3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq i3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq E3 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq 3e 0 1", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", true, EP, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - e3", true, EP, 20},
        // kings
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/k6k/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"8/8/8/8/8/8/8/8 w - - 0 1", false, NONE, 0},
        // pawns on the first or last rank
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNP w Qkq - 0 1", false, NONE, 0},
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false, NONE, 0},
        {"P3k3/8/8/8/8/8/8/4K3 b - - 0 1", false, NONE, 0},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", false, NONE, 0},
        // material a game cannot reach
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/2N5/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, NONE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/2N5/PPPPPPP1/RNBQKBNR w KQkq - 0 1", true, CRIGHTS, 15},
        {"QQQQQQQQ/Q7/8/8/8/8/8/K6k b - - 0 1", true, TURN, BLACK},
        {"QQQQQQQQ/QQ6/8/8/8/8/8/K6k b - - 0 1", false, NONE, 0},
        {"4k3/8/8/8/8/2QQ4/PPPPPP2/RR2K3 w - - 0 1", true, TURN, WHITE},
        {"4k3/8/8/8/8/1QQQ4/PPPPPP2/RRR1K3 w - - 0 1", false, NONE, 0},
        // counts past fifteen of one kind must not wrap round to a small number
        {"4k3/8/8/8/PPPPPPPP/PPPPPPPP/8/4K3 w - - 0 1", false, NONE, 0},
        {"QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/K6k b - - 0 1", false, NONE, 0},
        {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/K6k b - - 0 1", false, NONE, 0},
        // 24 queens: 259 legal moves, more than a move list holds
        {"QQQQQQbk/Q5pp/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", false, NONE, 0},
        // the side not to move must not be in check
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", false, NONE, 0},
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", true, TURN, BLACK},
        {"4k3/4p3/8/8/8/8/8/4R1K1 w - - 0 1", true, TURN, WHITE},
        {"8/8/8/8/8/8/8/3kK3 w - - 0 1", false, NONE, 0},
        {"4k3/8/3N4/8/8/8/8/4K3 w - - 0 1", false, NONE, 0},
        {"8/8/8/4k3/3P4/8/8/4K3 w - - 0 1", false, NONE, 0},
        {"8/8/3P4/4k3/8/8/8/4K3 w - - 0 1", true, TURN, WHITE},
        {"8/8/3p4/4K3/8/8/8/4k3 b - - 0 1", false, NONE, 0},
        {"8/8/8/4K3/3p4/8/8/4k3 b - - 0 1", true, TURN, BLACK},
    };
    // Black to move and an en passant square make this reference differ from a cleared board, so a
    // parser that reset or wrote fields before refusing would be caught by the byte comparison.
    ASSERT_TRUE(set_from(board, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    // The copy is byte for byte, padding included, which is what lets memcmp compare whole boards
    // later. It also copies the st pointer as it is, so before.st points to board's state and not
    // to one of its own. Board must stay trivially copyable for this to hold.
    std::memcpy(&before, &board, sizeof(Board));
    for (const auto& c : cases) {
        // The copied text is freed at the end of this statement, while problem is still printed
        // below. The message must therefore not point into the text it was given.
        const char* problem = fen_problem(exact_copy(c.fen).get());
        bool accepted = set_from(board, c.fen);
        EXPECT_EQ(accepted, c.accepted) << c.fen << (problem ? std::string(" -> ") + problem : "");
        // fen_problem and set_fen are asked separately and must agree on every row: a null message
        // means the text is accepted.
        EXPECT_EQ(problem == nullptr, accepted) << c.fen;
        if (!accepted) {
            EXPECT_EQ(std::memcmp(&board, &before, sizeof(Board)), 0) << c.fen << " changed the board";
            continue;
        }
        switch (c.field) {
            // want is the set of rights left after trimming. With the h1 rook missing, KQkq loses
            // K and gives 15 - 1 = 14. With White's king on g1, both white rights go and 12 is
            // left.
            case CRIGHTS: EXPECT_EQ(board.st->crights, uint32_t(c.want)) << c.fen; break;
            // A square survives only if it is empty, the square behind it is empty too, and a pawn
            // of the side that just moved stands in front. For e3 that means e2 and e3 are empty,
            // a white pawn is on e4 and Black is to move. Otherwise the text is still accepted,
            // with NO_SQUARE.
            case EP: EXPECT_EQ(board.st->ep, c.want) << c.fen; break;
            case TURN: EXPECT_EQ(board.turn, c.want) << c.fen; break;
            case NONE: break;
        }
        EXPECT_EQ(board.st, board.states) << c.fen;
        EXPECT_EQ(board.st->rule50, 0) << c.fen;
        // Run on trimmed rows as well, so dropping a right or an en passant square must leave the
        // keys and sums correct.
        expect_consistent(board, c.fen);
        // back to the reference position for the next refusal
        std::memcpy(&board, &before, sizeof(Board));
        // The state pointer has to refer to board's own first state, as it does after a fresh
        // set-up.
        board.st = board.states;
    }
}

TEST(Fen, ClockFieldsAreNotRead) {
    ASSERT_TRUE(set_from(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99 50"));
    // The text says 99, yet the count starts at 0, so the moves made before this position do not
    // count towards the fifty-move rule.
    EXPECT_EQ(board.st->rule50, 0);
    EXPECT_EQ(board.st->last_move, MOVE_NONE);
}

// A new position starts a new history: the stack is back to one state.
TEST(Fen, SettingUpAgainDropsTheHistory) {
    ASSERT_TRUE(set_from(board, START_FEN));
    uint64_t key = board.st->key;
    // The text is turned into a move against the current position, so each conversion has to wait
    // until the move before it has been played: e7e5 is read with Black to move.
    play_move(board, string_to_move(board, "e2e4"));
    play_move(board, string_to_move(board, "e7e5"));
    // Each move advances st by one state. Without this check, finding st back at the first state
    // below would prove nothing, since it might never have left.
    ASSERT_EQ(board.st, board.states + 2);
    ASSERT_TRUE(set_from(board, START_FEN));
    EXPECT_EQ(board.st, board.states);
    EXPECT_EQ(board.st->key, key);
    EXPECT_EQ(board.st->last_move, MOVE_NONE);
    expect_consistent(board, START_FEN);
    // a refused text after moves keeps the moves too
    play_move(board, string_to_move(board, "g1f3"));
    // Taken with one move on the stack, so the comparison below covers the state pointer at its
    // second entry as well as the position.
    std::memcpy(&before, &board, sizeof(Board));
    EXPECT_FALSE(set_from(board, "8/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_EQ(std::memcmp(&board, &before, sizeof(Board)), 0);
    EXPECT_EQ(board.st, board.states + 1);
}
