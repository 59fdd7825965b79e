// Making and unmaking moves: the incremental state after a move must equal
// what set-up computes for the resulting position, and unmaking must give
// back the previous position bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"
#include "uci/diagnostics.h"

namespace {

// What play_move may change and undo_move must give back: the piece
// arrays, the side to move, the king squares, the stack depth and the
// current state record.
struct Snapshot {
    Bitboard piece_bb[2][6];
    Bitboard all[2];
    Color turn;
    Piece piece_on[64];
    Square king_sq[2];
    ptrdiff_t depth;
    GameState state;
};

// A copy of what play_move may change.
Snapshot take(const Board& b) {
    Snapshot s;
    std::memcpy(s.piece_bb, b.piece_bb, sizeof s.piece_bb);
    std::memcpy(s.all, b.all, sizeof s.all);
    s.turn = b.turn;
    std::memcpy(s.piece_on, b.piece_on, sizeof s.piece_on);
    std::memcpy(s.king_sq, b.king_sq, sizeof s.king_sq);
    s.depth = b.st - b.states;
    std::memcpy(&s.state, b.st, sizeof(GameState));
    return s;
}

// Checks that b is back where the snapshot was taken.
void expect_restored(const Board& b, const Snapshot& s, const std::string& where) {
    EXPECT_EQ(std::memcmp(b.piece_bb, s.piece_bb, sizeof s.piece_bb), 0) << where << ": piece_bb";
    EXPECT_EQ(std::memcmp(b.all, s.all, sizeof s.all), 0) << where << ": all";
    EXPECT_EQ(b.turn, s.turn) << where;
    EXPECT_EQ(std::memcmp(b.piece_on, s.piece_on, sizeof s.piece_on), 0) << where << ": piece_on";
    EXPECT_EQ(std::memcmp(b.king_sq, s.king_sq, sizeof s.king_sq), 0) << where << ": king_sq";
    ASSERT_EQ(b.st - b.states, s.depth) << where;
    EXPECT_EQ(std::memcmp(b.st, &s.state, sizeof(GameState)), 0) << where << ": state record";
}

Board board;
Board fresh;

// Checks every field of b's position against a fresh set-up of fen; the
// last move and the fifty-move counter are the only ones set-up cannot know.
void expect_like_fresh(const Board& b, const char* fen, Move last, int rule50, const std::string& where) {
    ASSERT_TRUE(set_fen(fresh, fen)) << where << ": " << fen << " -> " << fen_problem(fen);
    EXPECT_EQ(std::memcmp(b.piece_bb, fresh.piece_bb, sizeof b.piece_bb), 0) << where << ": piece_bb";
    EXPECT_EQ(std::memcmp(b.all, fresh.all, sizeof b.all), 0) << where << ": all";
    EXPECT_EQ(std::memcmp(b.piece_on, fresh.piece_on, sizeof b.piece_on), 0) << where << ": piece_on";
    EXPECT_EQ(b.turn, fresh.turn) << where;
    EXPECT_EQ(b.king_sq[WHITE], fresh.king_sq[WHITE]) << where;
    EXPECT_EQ(b.king_sq[BLACK], fresh.king_sq[BLACK]) << where;
    const GameState& got = *b.st;
    const GameState& want = *fresh.st;
    EXPECT_EQ(got.ep, want.ep) << where;
    EXPECT_EQ(got.crights, want.crights) << where;
    EXPECT_EQ(got.last_move, last) << where;
    EXPECT_EQ(got.rule50, rule50) << where;
    EXPECT_EQ(got.key, want.key) << where;
    EXPECT_EQ(got.pawn_key, want.pawn_key) << where;
    EXPECT_EQ(names(pinned(b)), names(pinned(fresh))) << where << ": pinned";
    EXPECT_EQ(names(dcheckers(b)), names(dcheckers(fresh))) << where << ": dcheckers";
    EXPECT_EQ(names(attacked(b)), names(attacked(fresh))) << where << ": attacked";
    EXPECT_EQ(names(got.checkers), names(want.checkers)) << where << ": checkers";
    EXPECT_EQ(got.occ, want.occ) << where;
    for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(got.psq[c][OPENING], want.psq[c][OPENING]) << where << " colour " << c;
        EXPECT_EQ(got.psq[c][ENDGAME], want.psq[c][ENDGAME]) << where << " colour " << c;
        EXPECT_EQ(got.piece_psq[c], want.piece_psq[c]) << where << " colour " << c;
    }
}

// The legal move named by text, or the null move for "null"; fails the
// test when the table names a move the position does not allow.
Move legal_move(const Board& b, const char* text) {
    if (std::strcmp(text, "null") == 0) return MOVE_NONE;
    Move m = string_to_move(b, text);
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, ALL_PROMOTIONS);
    for (Move* p = list; p < end; ++p)
        if (same_move(*p, m)) return m;
    ADD_FAILURE() << text << " is not legal here";
    return m;
}

// The FEN of b as its own fields say (placement, side, rights, en passant).
std::string fen_of(const Board& b) {
    char text[128];
    position_text(b, text);
    return text;
}

Snapshot saved[2];

// The counter after m: reset by a capture or a pawn move, else one more.
int next_rule50(Move m, int rule50) {
    return move_piece(m) == PAWN || move_capture(m) != NO_PIECE ? 0 : rule50 + 1;
}

}  // namespace

TEST(MakeMove, EachKindOfMoveMatchesSetUpAndUndoes) {
    const struct {
        const char* fen;
        const char* move;
        const char* after;
        int rule50;
    } cases[] = {
        // quiet moves and pawn steps
        {START_FEN, "g1f3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1", 1},
        {START_FEN, "e2e3", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 0},
        {START_FEN, "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "d7d5",
         "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c5", "4k3/8/8/2N5/8/8/8/K3R3 b - - 1 1", 1},
        // captures
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5",
         "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0},
        {"rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "d8d5",
         "rnb1kbnr/ppp1pppp/8/3q4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", 0},
        // en passant, one of them giving check
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "e5d6",
         "rnbqkbnr/ppp1p1pp/3P4/5p2/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3", 0},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1", "e4d3",
         "rnbqkbnr/pppp1ppp/8/8/8/3p4/PPP1PPPP/RNBQKBNR w KQkq - 0 2", 0},
        {"8/8/8/8/3Pp3/8/4K3/7k b - d3 0 1", "e4d3", "8/8/8/8/8/3p4/4K3/7k w - - 0 2", 0},
        // promotions, with and without capture
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8q", "Q7/7k/8/8/8/8/8/K7 b - - 0 1", 0},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8n", "N7/7k/8/8/8/8/8/K7 b - - 0 1", 0},
        {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},
        {"rn2k2r/2P5/8/8/8/8/8/4K3 w kq - 0 1", "c7b8n", "rN2k2r/8/8/8/8/8/8/4K3 b kq - 0 1", 0},
        {"r3k2r/6P1/8/8/8/8/8/4K3 w kq - 0 1", "g7h8r", "r3k2R/8/8/8/8/8/8/4K3 b q - 0 1", 0},
        {"4k3/8/8/8/8/8/1p6/R3K2R b KQ - 0 1", "b2a1q", "4k3/8/8/8/8/8/8/q3K2R w K - 0 2", 0},
        // castling both ways for both colours, and castling into check
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1",
         "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b kq - 1 1", 1},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1c1",
         "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b kq - 1 1", 1},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8g8",
         "r4rk1/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 1 2", 1},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8c8",
         "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 1 2", 1},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "5k2/8/8/8/8/8/8/5RK1 b - - 1 1", 1},
        // castling rights: a rook leaving home, the king moving, a rook taken at home
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", "r3k2r/8/8/8/8/8/7R/R3K3 b Qkq - 1 1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 1 1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", "r3k2r/8/8/8/8/8/8/R4K1R b kq - 1 1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h7", "r3k3/7r/8/8/8/8/8/R3K2R w KQq - 1 2", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", "r2k3r/8/8/8/8/8/8/R3K2R w KQ - 1 2", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", "4k2r/8/8/8/8/8/8/r3K2R w Kk - 0 2", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", "r3k2R/8/8/8/8/8/8/R3K3 b Qq - 0 1", 0},
        {"r3k2r/8/8/8/8/8/1b6/R3K2R b KQkq - 0 1", "b2a1", "r3k2r/8/8/8/8/8/8/b3K2R w Kkq - 0 2", 0},
        {"r3k2r/8/8/8/7R/8/8/R3K2R w KQkq - 0 1", "h4h5", "r3k2r/8/8/7R/8/8/8/R3K2R b KQkq - 1 1", 1},
        // the null move: side, en passant square and counter change, rights stay
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "null",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "null", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 1},
    };
    for (const auto& c : cases) {
        std::string where = std::string(c.move) + " in " + c.fen;
        ASSERT_TRUE(set_fen(board, c.fen)) << where;
        Move m = legal_move(board, c.move);
        Snapshot before = take(board);
        play_move(board, m);
        EXPECT_EQ(board.st - board.states, 1) << where;
        expect_like_fresh(board, c.after, m, c.rule50, where);
        undo_move(board);
        expect_restored(board, before, where);
    }
}

TEST(MakeMove, NullMoveWhileInCheck) {
    // nothing of the old side's check may survive into the new side's state
    ASSERT_TRUE(set_fen(board, "4k3/8/8/8/8/8/8/r3K3 w - - 0 1"));
    ASSERT_EQ(names(board.st->checkers), "a1");
    Snapshot before = take(board);
    play_move(board, MOVE_NONE);
    const GameState& st = *board.st;
    EXPECT_EQ(board.turn, BLACK);
    EXPECT_EQ(st.checkers, 0u);
    EXPECT_EQ(st.key, before.state.key ^ zobrist_turn);
    EXPECT_EQ(st.pawn_key, before.state.pawn_key);
    EXPECT_EQ(st.rule50, 1);
    EXPECT_EQ(attacked(board), attacks_of(board, WHITE));
    EXPECT_EQ(names(attacked(board)), "d1 f1 d2 e2 f2");
    undo_move(board);
    expect_restored(board, before, "null in check");
}

TEST(MakeMove, FiftyMoveCounter) {
    ASSERT_TRUE(set_fen(board, START_FEN));
    const struct {
        const char* move;
        int rule50;
    } line[] = {
        {"g1f3", 1}, {"g8f6", 2}, {"b1c3", 3}, {"null", 4}, {"f3e5", 5}, {"f6e4", 6}, {"c3e4", 0},  // capture
        {"b8c6", 1}, {"e5c6", 0}, {"null", 1}, {"d2d3", 0},  // pawn move
        {"d7c6", 0},
    };
    int depth = 0;
    for (const auto& step : line) {
        Move m = legal_move(board, step.move);
        play_move(board, m);
        ++depth;
        EXPECT_EQ(board.st->rule50, step.rule50) << step.move;
    }
    for (int i = depth - 1; i >= 0; --i) {
        undo_move(board);
        EXPECT_EQ(board.st->rule50, i ? line[i - 1].rule50 : 0) << "undoing " << line[i].move;
    }
    EXPECT_EQ(board.st, board.states);
}

// Every legal move two plies deep in the reference positions: after each
// move the incremental state equals a fresh set-up of the same position,
// and each undo gives back the position before it.
TEST(MakeMove, EveryMoveTwoPliesDeepInTheReferencePositions) {
    std::vector<std::string> fens = load_fens();
    ASSERT_EQ(fens.size(), 40u);
    long visited = 0;
    for (const std::string& fen : fens) {
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        Move first[MAX_MOVES];
        Move* first_end = gen_moves(board, first, ALL_PROMOTIONS);
        saved[0] = take(board);
        for (Move* m1 = first; m1 < first_end; ++m1) {
            char text1[10];
            move_to_string(*m1, text1, false);
            play_move(board, *m1);
            std::string where1 = fen + " " + text1;
            std::string after1 = fen_of(board);
            expect_like_fresh(board, after1.c_str(), *m1, next_rule50(*m1, 0), where1);
            ASSERT_FALSE(::testing::Test::HasFailure()) << where1;
            saved[1] = take(board);
            Move second[MAX_MOVES];
            Move* second_end = gen_moves(board, second, ALL_PROMOTIONS);
            for (Move* m2 = second; m2 < second_end; ++m2) {
                char text2[10];
                move_to_string(*m2, text2, false);
                std::string where2 = where1 + " " + text2;
                play_move(board, *m2);
                std::string after2 = fen_of(board);
                expect_like_fresh(board, after2.c_str(), *m2, next_rule50(*m2, saved[1].state.rule50),
                                  where2);
                undo_move(board);
                expect_restored(board, saved[1], where2);
                ASSERT_FALSE(::testing::Test::HasFailure()) << where2;
                ++visited;
            }
            undo_move(board);
            expect_restored(board, saved[0], where1);
        }
    }
    EXPECT_GT(visited, 10000);
}

namespace {

// The make with the check kind, as the searches make moves, against the
// make without it, for every move in full's position and, depth
// permitting, every move after it; quick stands in the same position. The
// moves carry their check kind, as the picker hands them out. The null move
// is tried wherever the search may try it: out of check. The derived sets
// the quick make leaves out read the same before they are kept and after.
void expect_quick_make_agrees(Board& full, Board& quick, int depth, const std::string& where) {
    Move list[MAX_MOVES + 1];
    Move* end = gen_moves(full, list, ALL_PROMOTIONS);
    for (Move* p = list; p < end; ++p) *p = with_check(*p, gives_check(full, *p));
    if (!full.st->checkers) *end++ = MOVE_NONE;
    for (Move* p = list; p < end; ++p) {
        Move m = *p;
        std::string here = where + " " + (is_null_move(m) ? std::string("null") : text(m));
        uint64_t expected = key_after(full, m);
        play_move(full, m);
        play_move(quick, m, move_check(m));
        const GameState &got = *quick.st, &want = *full.st;
        EXPECT_EQ(full_key(want.key, want.crights, want.ep), expected) << here << ": key_after";
        EXPECT_EQ(std::memcmp(&got, &want, STATE_COPIED), 0) << here << ": the copied part";
        EXPECT_EQ(names(got.checkers), names(want.checkers)) << here << ": checkers";
        EXPECT_EQ(got.known, 0u) << here;
        for (int kept = 0; kept < 2; ++kept) {
            const char* when = kept ? " (kept)" : " (computed)";
            EXPECT_EQ(names(pinned(quick)), names(pinned(full))) << here << when << ": pinned";
            EXPECT_EQ(names(dcheckers(quick)), names(dcheckers(full))) << here << when << ": dcheckers";
            EXPECT_EQ(names(attacked(quick)), names(attacked(full))) << here << when << ": attacked";
            derive(quick, DERIVED_ALL);
        }
        EXPECT_EQ(std::memcmp(quick.piece_bb, full.piece_bb, sizeof quick.piece_bb), 0) << here;
        EXPECT_EQ(std::memcmp(quick.piece_on, full.piece_on, sizeof quick.piece_on), 0) << here;
        if (depth > 1 && !::testing::Test::HasFailure())
            expect_quick_make_agrees(full, quick, depth - 1, here);
        undo_move(quick);
        undo_move(full);
        if (::testing::Test::HasFailure()) return;  // one report is enough
    }
}

}  // namespace

// key_after names the key each move leads to, and the make with a check
// kind leaves what the make without it leaves, derived sets read early
// included, two plies deep in the reference positions: the search
// prefetches and plays by them.
TEST(MakeMove, TheMakeWithACheckKindAgreesWithTheMakeWithout) {
    static Board quick;
    for (const std::string& fen : load_fens()) {
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        ASSERT_TRUE(set_fen(quick, fen.c_str())) << fen;
        expect_quick_make_agrees(board, quick, 2, fen);
    }
}

// A search thread's copy of the root: the same position and history, on a
// stack of its own.
TEST(MakeMove, ACopiedBoardStandsOnItsOwn) {
    static Board original, copy;
    ASSERT_TRUE(set_fen(original, START_FEN));
    for (const char* t : {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4"})
        play_move(original, string_to_move(original, t));
    std::memset(&copy, 0xA5, sizeof copy);  // nothing of an earlier use may show through
    copy_board(copy, original);

    ASSERT_EQ(copy.st - copy.states, original.st - original.states);
    EXPECT_EQ(0, std::memcmp(copy.states, original.states,
                             size_t(original.st - original.states + 1) * sizeof(GameState)));
    EXPECT_EQ(0, std::memcmp(copy.piece_on, original.piece_on, sizeof copy.piece_on));
    EXPECT_EQ(copy.turn, original.turn);
    char a[128], b[128];
    position_text(original, a);
    position_text(copy, b);
    EXPECT_STREQ(b, a);

    // moves on the copy leave the original as it was, and the copy undoes
    // the history it was given
    const GameState* st = original.st;
    const uint64_t key = original.st->key;
    play_move(copy, string_to_move(copy, "e7e5"));
    EXPECT_EQ(original.st, st);
    EXPECT_EQ(original.st->key, key);
    for (int i = 0; i < 6; ++i) undo_move(copy);
    ASSERT_EQ(copy.st, copy.states);
    EXPECT_EQ(copy.st->key, original.states[0].key);
}
