// Move generation: the order of the written moves (the search keeps the
// earlier of two equal moves, so order is behaviour) and strict legality.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"

namespace {

// The unnamed namespace keeps this board apart from the one of the same name in the move tests. It
// holds whatever position was set last, so set_fen has to come before any generator call.
Board board;

// Joins the moves of the half-open range with single spaces, in list order. An empty range gives
// an empty string, which is what the cases without a move expect.
std::string render(const Move* begin, const Move* end) {
    std::string text;
    char buf[16];
    for (const Move* m = begin; m != end; ++m) {
        move_to_string(*m, buf, false);
        if (!text.empty()) text += ' ';
        text += buf;
    }
    return text;
}

// The moves a generator hands out, in its order: generate(emit) runs it.
template <class Generate>
std::string render_emitted(Generate generate) {
    std::vector<Move> moves;
    // The generator calls this once for each move, so the vector records the order of emission.
    generate([&](Move m) { moves.push_back(m); });
    return render(moves.data(), moves.data() + moves.size());
}

// Selects the generator to run, so that one group's order can be tested without the others around
// it.
enum class Gen { ALL, PIECES, PAWNS, CASTLING };
// The destination mask for the piece and pawn generators. ALL and CASTLING take no mask, so this
// has no effect on their cases.
enum class Targets { NOT_OWN, THEIRS, THEIRS_AND_LAST_RANK };

// The last two members have defaults, so most rows end at the expected text. A row that sets
// targets must also write the value of under, which comes first.
struct GenCase {
    const char* what;
    const char* fen;
    Gen gen;
    const char* expected;
    bool under = false;
    Targets targets = Targets::NOT_OWN;
};

// Works on the shared board and never reads c.fen; run_cases sets the position first.
std::string generate(const GenCase& c) {
    Color us = board.turn;
    // Every square without a piece of the mover: empty squares for quiet moves, the opponent's for
    // captures.
    Bitboard targets = ~board.all[us];
    if (c.targets == Targets::THEIRS) targets = board.all[~us];
    if (c.targets == Targets::THEIRS_AND_LAST_RANK) targets = board.all[~us] | promotion_rank[us];
    Promotions promotions = c.under ? ALL_PROMOTIONS : SEARCHED_PROMOTIONS;
    // The lambda takes emit as auto because its type is the closure made in render_emitted.
    // Capturing locals by reference is fine, as it runs before this function returns.
    return render_emitted([&](auto emit) {
        switch (c.gen) {
            case Gen::ALL: gen_all_moves(board, promotions, emit); break;
            case Gen::PIECES: gen_piece_moves(board, targets, true, emit); break;
            case Gen::PAWNS: gen_pawn_moves(board, targets, promotions, emit); break;
            case Gen::CASTLING: gen_castling(board, emit); break;
        }
    });
}

void run_cases(const std::vector<GenCase>& cases) {
    for (const GenCase& c : cases) {
        // A refused position leaves run_cases at once, skipping the remaining rows, while a wrong
        // move list below is recorded and the next row still runs.
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        EXPECT_EQ(generate(c), c.expected) << c.what << "\n  " << c.fen;
    }
}

// Twenty moves: four by the knights in order of origin, then the pawns by destination from a3 up,
// which puts all eight single pushes before the double ones.
constexpr const char* START_MOVES =
    "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
    "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4";

}  // namespace

TEST(MoveGen, StartPositionOrderFromDriverAndFromGenerators) {
    ASSERT_TRUE(set_fen(board, START_FEN));
    Move list[MAX_MOVES];
    EXPECT_EQ(render(list, gen_moves(board, list, SEARCHED_PROMOTIONS)), START_MOVES);
    // No castling is possible here and nobody is in check, so the piece moves followed by the pawn
    // moves must equal the full list.
    EXPECT_EQ(render_emitted([&](auto emit) {
                  gen_piece_moves(board, ~board.all[WHITE], true, emit);
                  gen_pawn_moves(board, ~board.all[WHITE], SEARCHED_PROMOTIONS, emit);
              }),
              START_MOVES);
}

// Destinations ascend from a1 = 0 for both colours, so Black's order is not mirrored: g2g1 (6)
// comes before g2h1 (7). En passant takes its place by square too: d6 (43), e6 (44), f6 (45).
// Castling is the exception, with e1g1 before e1c1. The queen appears twice because its straight
// moves go with the rooks and its diagonal ones with the bishops.
TEST(MoveGen, OrderWithinAndAcrossGroups) {
    run_cases({
        {"rooks and queen's orthogonal moves by origin, then bishops and queen's diagonal "
         "moves, king last",
         "7k/8/8/8/8/8/8/R1BQ3K w - - 0 1", Gen::ALL,
         "a1b1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 "
         "d1e1 d1f1 d1g1 d1d2 d1d3 d1d4 d1d5 d1d6 d1d7 d1d8 "
         "c1b2 c1d2 c1a3 c1e3 c1f4 c1g5 c1h6 "
         "d1c2 d1e2 d1b3 d1f3 d1a4 d1g4 d1h5 "
         "h1g1 h1g2 h1h2"},
        {"castling first, king side before queen side, then rooks, then king",
         "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::ALL,
         "e1g1 e1c1 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 "
         "h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 e1d1 e1f1 e1d2 e1e2 e1f2"},
        {"pawns by destination; on a shared capture square the east pawn first",
         "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", Gen::PAWNS, "c4c5 e4d5 c4d5 e4e5"},
        {"the same for Black", "4k3/8/8/2p1p3/3P4/8/8/4K3 b - - 0 1", Gen::PAWNS, "c5c4 e5d4 c5d4 e5e4"},
        {"en passant, push, capture, then the promotion on the last rank",
         "4k3/P7/5n2/3pP3/8/8/8/4K3 w - d6 0 1", Gen::PAWNS, "e5d6 e5e6 e5f6 a7a8q a7a8n"},
        {"b7 fan-out: queen and knight per destination", "r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Gen::PAWNS,
         "b7a8q b7a8n b7b8q b7b8n b7c8q b7c8n"},
        {"b7 fan-out with underpromotions: queen, knight, rook, bishop", "r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         Gen::PAWNS, "b7a8q b7a8n b7a8r b7a8b b7b8q b7b8n b7b8r b7b8b b7c8q b7c8n b7c8r b7c8b", true},
        {"Black promotes on the first rank, push before capture", "4k3/8/8/8/8/8/6p1/4K2R b - - 0 1",
         Gen::PAWNS, "g2g1q g2g1n g2h1q g2h1n"},
    });
}

// The mask is matched against the square a move lands on. A capturing promotion lands on an enemy
// piece and is already in THEIRS; the added rank is needed for promotions by push. In the second
// case it lets a7a8 in and still keeps out e5e6.
TEST(MoveGen, TargetMaskSelectsDestinations) {
    run_cases({
        {"captures only: no push, no en passant (its square is empty)",
         "4k3/P7/5n2/3pP3/8/8/8/4K3 w - d6 0 1", Gen::PAWNS, "e5f6", false, Targets::THEIRS},
        {"a push to the last rank only when the caller adds that rank",
         "4k3/P7/5n2/3pP3/8/8/8/4K3 w - d6 0 1", Gen::PAWNS, "e5f6 a7a8q a7a8n", false,
         Targets::THEIRS_AND_LAST_RANK},
        {"piece captures only, the king's included", "4k3/8/8/3p4/8/2N5/3n4/R3K3 w - - 0 1", Gen::PIECES,
         "c3d5 e1d2", false, Targets::THEIRS},
    });
}

// In the first en passant case neither pawn is pinned alone: b5 and c5 both stand between the rook
// on h5 and the king on a5. The capture empties both squares at once, so testing just the
// capturing pawn for a pin would miss it. The pin cases come in pairs of a sort: a piece may still
// move along the line of its pin, up to taking the pinner, but not off it.
TEST(MoveGen, LegalityWithoutCheck) {
    run_cases({
        {"en passant that exposes the king along the rank is dropped", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
         Gen::PAWNS, "b5b6"},
        {"the same capture without the rook is generated", "8/8/8/KPp5/8/8/8/7k w - c6 0 1", Gen::PAWNS,
         "b5b6 b5c6"},
        {"en passant that opens a diagonal through the captured pawn is dropped",
         "8/5b2/8/3pP3/8/8/K7/7k w - d6 0 1", Gen::PAWNS, "e5e6"},
        {"a pinned knight has no move", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", Gen::ALL, "e1d1 e1f1 e1d2 e1f2"},
        {"a rook pinned on a file moves along it, capturing the pinner", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",
         Gen::ALL, "e2e3 e2e4 e2e5 e2e6 e2e7 e1d1 e1f1 e1d2 e1f2"},
        {"a bishop pinned on a diagonal can take the pinner", "4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", Gen::ALL,
         "f2g3 f2h4 e1d1 e1f1 e1d2 e1e2"},
        {"a pawn pinned on its file pushes but does not capture", "4k3/4r3/8/8/8/3p4/4P3/4K3 w - - 0 1",
         Gen::ALL, "e1d1 e1f1 e1d2 e1f2 e2e3 e2e4"},
        {"a pawn pinned on a diagonal takes the pinner but does not push",
         "4k3/8/8/8/8/6b1/5P2/4K3 w - - 0 1", Gen::ALL, "e1d1 e1f1 e1d2 e1e2 f2g3"},
        {"the king avoids attacked squares, a defended piece's included", "4k3/8/8/8/8/4p3/3n4/4K3 w - - 0 1",
         Gen::ALL, "e1d1 e1e2"},
        {"the king takes an undefended piece", "4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", Gen::ALL,
         "e1d1 e1d2 e1e2 e1f2"},
        {"no single or double push onto or over an occupied square", "4k3/8/8/8/1n6/n7/PP6/4K3 w - - 0 1",
         Gen::PAWNS, "b2a3 b2b3"},
    });
}

// The squares between king and rook must be empty, but attacks matter just on the king's path. On
// the queen side the king goes e1, d1, c1, so b1 may be attacked but not occupied. Each side is
// judged by itself: a rook on f8 stops e1g1 and leaves e1c1. Castling out of check is covered with
// the evasions below.
TEST(MoveGen, CastlingConditions) {
    run_cases({
        {"both sides, king side first", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Gen::CASTLING, "e1g1 e1c1"},
        {"Black, king side first", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Gen::CASTLING, "e8g8 e8c8"},
        {"b1 attacked does not matter", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1g1 e1c1"},
        {"b8 attacked does not matter for Black", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", Gen::CASTLING,
         "e8g8 e8c8"},
        {"b1 occupied forbids queen side", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", Gen::CASTLING, "e1g1"},
        {"f1 occupied forbids king side", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", Gen::CASTLING, "e1c1"},
        {"through attacked f1", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1c1"},
        {"into attacked g1", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1c1"},
        {"into g1 attacked by a knight", "4k3/8/8/8/8/7n/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1c1"},
        {"through attacked d1", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1g1"},
        {"into attacked c1", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::CASTLING, "e1g1"},
        {"through attacked d8", "r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", Gen::CASTLING, "e8g8"},
        {"only the rights held", "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", Gen::CASTLING, "e1c1"},
        {"no rights", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", Gen::CASTLING, ""},
    });
}

// In check the king's moves come first, whereas without check they follow the other pieces' moves.
// En passant needs its own rule: with the king on e4 checked by the pawn on d5, e5d6 lands neither
// on the checker nor between it and the king, yet removes it. When the double step uncovers the
// bishop on c8 instead, taking the pawn does not close the diagonal, but e5e6 does. In the knight
// check, the knight on b4 could reach d3 but is pinned by the bishop on a5.
TEST(MoveGen, EvasionsInOrder) {
    run_cases({
        {"double check: king moves only, though the rook could take or block a checker",
         "4k3/8/8/8/8/2R2n2/8/r3K3 w - - 0 1", Gen::ALL, "e1e2 e1f2"},
        {"no retreat to the square behind the king on the checking file", "4k3/4r3/8/8/8/8/4K3/8 w - - 0 1",
         Gen::ALL, "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3"},
        {"an adjacent undefended queen is taken", "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", Gen::ALL, "e1e2"},
        {"an adjacent defended queen mates", "4k3/4r3/8/8/8/8/4q3/4K3 w - - 0 1", Gen::ALL, ""},
        {"knight check: king moves, then captures by unpinned pieces in group order",
         "4k3/3R4/8/b7/1N6/3n4/8/4KB2 w - - 0 1", Gen::ALL, "e1d1 e1d2 e1e2 d7d3 f1d3"},
        {"a pinned piece does not interpose", "k3r3/8/8/8/1b6/8/2NB4/4K3 w - - 0 1", Gen::ALL,
         "e1d1 e1f1 e1f2 c2e3"},
        {"pawn check from a double step: en passant after king moves, east pawn first",
         "8/8/8/2PpP3/4K3/8/8/7k w - d6 0 1", Gen::ALL, "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4f5 e5d6 c5d6"},
        {"check uncovered by a double step: no en passant capture", "2b4k/8/8/2PpP3/6K1/8/8/8 w - d6 0 1",
         Gen::ALL, "g4f3 g4g3 g4f4 g4h4 g4g5 g4h5 e5e6"},
        {"interposition by single and double push, by destination", "4k3/8/8/b7/8/8/1PP5/4K3 w - - 0 1",
         Gen::ALL, "e1d1 e1f1 e1e2 e1f2 c2c3 b2b4"},
        {"interposition by promotion", "r6K/2P5/8/8/8/8/8/k7 w - - 0 1", Gen::ALL, "h8g7 h8h7 c7c8q c7c8n"},
        {"interposition by promotion with underpromotions", "r6K/2P5/8/8/8/8/8/k7 w - - 0 1", Gen::ALL,
         "h8g7 h8h7 c7c8q c7c8n c7c8r c7c8b", true},
        {"no castling in check", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", Gen::ALL, "e1d1 e1f1 e1d2 e1f2"},
    });
}

// Every generated move over the reference positions: its fields describe
// the board, nothing above the check field is set whatever the slot held,
// no move repeats, and none leaves the mover's king attacked.
TEST(MoveGen, GeneratedMovesAreWellFormedAndLegal) {
    std::vector<std::string> fens = load_fens();
    // A reference set that loaded short or empty would otherwise let the loop pass with little or
    // nothing checked.
    ASSERT_EQ(fens.size(), 40u);
    for (const std::string& fen : fens) {
        // A refused position is reported and skipped, so the others are still tested.
        if (!set_fen(board, fen.c_str())) {
            ADD_FAILURE() << "refused: " << fen;
            continue;
        }
        Move list[MAX_MOVES];
        // Fills the slots with one bits. A generator that merged into a slot instead of
        // overwriting it would leave bits set that the shift by 22 below finds.
        for (Move& m : list) m = ~Move(0);
        Move* end = gen_moves(board, list, ALL_PROMOTIONS);
        std::set<Move> seen;
        for (Move* p = list; p != end; ++p) {
            Move m = *p;
            char text[16];
            move_to_string(m, text, false);
            SCOPED_TRACE(fen + "  " + text);
            EXPECT_EQ(m >> 22, 0u);
            // insert returns false in second when the word is already in the set, that is, when
            // the same move was written twice.
            EXPECT_TRUE(seen.insert(m).second);
            Square f = move_from(m), t = move_to(m);
            EXPECT_TRUE(board.all[board.turn] & bit[f]);
            EXPECT_EQ(move_piece(m), board.piece_on[f]);
            if (move_is_ep(m)) {
                EXPECT_EQ(move_piece(m), PAWN);
                // The captured pawn is not on the destination square, so the move is checked
                // against the position's en passant square and must carry no capture piece.
                EXPECT_EQ(t, board.st->ep);
                EXPECT_EQ(move_capture(m), NO_PIECE);
            } else {
                // This holds for quiet moves as well as captures, since the field must match
                // whatever the destination holds, empty or not.
                EXPECT_EQ(move_capture(m), board.piece_on[t]);
            }
            if (move_promotion(m) != NO_PIECE) {
                EXPECT_EQ(move_piece(m), PAWN);
            }

            // Saved before the move is played, because playing it hands the turn to the other side
            // and the king to test is the mover's.
            Color mover = board.turn;
            play_move(board, m);
            EXPECT_EQ(king_attackers(board, mover), 0u);
            // The rest of the list was generated for this position, so it must be restored before
            // the next move is checked or played.
            undo_move(board);
        }
    }
}

namespace {

// visit(b, promotions, where) in b and every position up to plies beyond
// it, made as perft makes them.
template <class Visit>
void walk_from(Board& b, Promotions promotions, int plies, const std::string& where, Visit& visit) {
    // The position itself is visited before its successors. With plies = 2 the start position
    // gives 1 + 20 + 400 = 421 visits. The visitor must leave the board as it found it, because
    // the moves generated next are played on it.
    visit(b, promotions, where);
    // A fatal assertion inside visit returns from visit alone, so the walk has to ask for the
    // failure itself in order to stop.
    if (plies == 0 || ::testing::Test::HasFatalFailure()) return;
    // Each level of the recursion has its own list, so deeper calls cannot overwrite the moves
    // still to be played here.
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, promotions);
    for (Move* p = list; p != end; ++p) {
        play_move(b, *p);
        // The path grows by one move per level, so a failure message names the starting position
        // and the moves that led from it.
        walk_from(b, promotions, plies - 1, where + " " + text(*p), visit);
        undo_move(b);
        // Asked after undo_move, so the board is taken back at every level even when the walk is
        // being abandoned.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The same over the reference set and two plies beyond it, with the
// searches' promotions and with all four.
template <class Visit>
void walk_reference_positions(Visit visit) {
    // The choice of promotions also decides which positions are reached, as the walk plays the
    // moves it generates: rook and bishop promotions are followed in the second pass.
    for (Promotions promotions : {SEARCHED_PROMOTIONS, ALL_PROMOTIONS}) {
        for (const std::string& fen : load_fens()) {
            ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
            walk_from(board, promotions, 2, fen + (promotions == ALL_PROMOTIONS ? " (all promotions)" : ""),
                      visit);
            // walk_from returns normally after a fatal failure; without this test the loop would
            // go on to the next position.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace

// count_moves gives the number gen_moves writes in every position of the
// walk: perft counts its last ply by it.
TEST(MoveGen, CountMatchesTheGeneratedList) {
    walk_reference_positions([](Board& b, Promotions promotions, const std::string& where) {
        Move list[MAX_MOVES];
        Move* end = gen_moves(b, list, promotions);
        // Both calls get the same promotions, or the numbers would differ wherever a pawn can
        // promote. The assertion is fatal, so the first mismatch ends the whole walk and its path
        // is the one reported.
        ASSERT_EQ(count_moves(b, promotions), int(end - list)) << where;
    });
}
