// Static evaluation: the piece terms counted by hand on small positions,
// the drawish-material rule, and colour symmetry over the reference set.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/psq.h"
#include "eval/cache.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "tests/support/test_support.h"

namespace {

Board board;
EvalCache cache;

// Hand-counted terms: {opening White, opening Black, endgame White, endgame Black}.
struct Halves {
    int opening_white, opening_black, endgame_white, endgame_black;
};

struct TermCase {
    const char* what;
    const char* fen;
    bool kings_only;  // drawish material: the base is the kings' placement alone
    Halves terms;     // everything beyond the base
};

// The halves evaluate must reach given the terms beyond the base: the base
// read from the Board's running sums, or the kings' placement alone.
PhaseScore expected_halves(const Board& b, bool kings_only, const Halves& t) {
    PhaseScore s;
    for (int c = WHITE; c <= BLACK; ++c) {
        int i = psq_index(Color(c), b.king_sq[c]);
        s.opening[c] = int16_t(kings_only ? psq_table[OPENING][KING][i] : b.st->psq[c][OPENING]);
        s.endgame[c] = int16_t(kings_only ? psq_table[ENDGAME][KING][i] : b.st->psq[c][ENDGAME]);
    }
    s.opening[WHITE] = int16_t(s.opening[WHITE] + t.opening_white);
    s.opening[BLACK] = int16_t(s.opening[BLACK] + t.opening_black);
    s.endgame[WHITE] = int16_t(s.endgame[WHITE] + t.endgame_white);
    s.endgame[BLACK] = int16_t(s.endgame[BLACK] + t.endgame_black);
    return s;
}

std::string halves_text(const PhaseScore& s) {
    return "opening " + std::to_string(s.opening[WHITE]) + "/" + std::to_string(s.opening[BLACK]) +
           ", endgame " + std::to_string(s.endgame[WHITE]) + "/" + std::to_string(s.endgame[BLACK]);
}

char swap_case(char ch) {
    if (ch >= 'a' && ch <= 'z') return char(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return char(ch - 'A' + 'a');
    return ch;
}

// The board flipped top to bottom with colours swapped: the other side to
// move, castling rights and en passant square mirrored.
std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, word, out;
    in >> placement >> side >> castling >> ep;
    std::vector<std::string> ranks;
    std::istringstream rows(placement);
    while (std::getline(rows, word, '/')) ranks.push_back(word);
    for (size_t i = ranks.size(); i-- > 0;) {
        for (char ch : ranks[i]) out += swap_case(ch);
        if (i) out += '/';
    }
    out += side == "w" ? " b " : " w ";
    if (castling == "-") out += castling;
    for (char right : std::string("KQkq"))  // written in the usual order
        if (castling.find(swap_case(right)) != std::string::npos) out += right;
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    out += ' ';
    out += ep;
    while (in >> word) {
        out += ' ';
        out += word;
    }
    return out;
}

std::string with_other_side_to_move(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling;
    in >> placement >> side >> castling;
    std::string out = placement;
    out += side == "w" ? " b " : " w ";
    out += castling;
    out += " - 0 1";
    return out;
}

bool has_piece(const Board& b, Color c) {
    return (b.all[c] & ~b.piece_bb[c][KING] & ~b.piece_bb[c][PAWN]) != 0;
}

}  // namespace

TEST(Evaluate, PieceTermsCountedByHand) {
    const TermCase cases[] = {
        {"bare kings: their placement only", "7k/8/8/8/8/8/8/4K3 w - - 0 1", true, {0, 0, 0, 0}},
        {"knight on a1 reaches two squares: 4 x 2 - 12",
         "7k/8/8/8/8/8/8/N3K3 w - - 0 1",
         true,
         {-4, 0, -4, 0}},
        {"rook with 14 squares on an open board: 9 x 2 and 9 x 4",
         "k7/8/8/8/3R4/8/8/7K w - - 0 1",
         false,
         {18, 0, 36, 0}},
        // 11 squares, its own king's square among them
        {"rook against a bare king keeps its material",
         "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         false,
         {12, 0, 24, 0}},
        // rook 11 squares, bishop 13 squares: 9 x 5 in both halves
        {"rook against bishop: material left out",
         "4k3/8/8/3b4/8/8/8/R3K3 w - - 0 1",
         true,
         {12, 45, 24, 45}},
        // each sees through the other: b2 9 squares +25, c3 11 squares +35,
        // and the pair +50
        {"bishop pair on one diagonal", "k7/8/8/8/8/2B5/1B6/4K3 w - - 0 1", false, {110, 0, 110, 0}},
        // each sees through the other: 14 squares apiece, 2 x (+18/+36)
        {"doubled rooks", "k7/8/8/8/8/8/3R4/3R3K w - - 0 1", false, {36, 0, 72, 0}},
        // rook-like 14 squares +9/+18, bishop-like 11 squares +7/+14, and the
        // zone reached both ways: two attackers of weight 5, 10 x 2
        {"queen counted twice in the king zone", "4k3/8/3Q4/8/8/8/8/K7 w - - 0 1", false, {36, 0, 32, 0}},
        // as above, and a knight on h5 with 4 squares (+4/+4) that reaches only
        // the checking squares f6 and g7: three attackers of weight 12, 12 x 3
        {"knight on the king's checking squares joins the queen",
         "4k3/8/3Q4/7N/8/8/8/K7 w - - 0 1",
         false,
         {56, 0, 36, 0}},
        // 14 squares +18/+36, zone reached (weight 3), seventh rank +20/+40
        {"rook on the seventh, enemy king on the eighth",
         "7k/R7/8/8/8/8/8/K7 w - - 0 1",
         false,
         {41, 0, 76, 0}},
        // rook-like 14 squares +9/+18, bishop-like 7 squares +3/+6, zone
        // reached along the rank (weight 5), seventh rank +10/+20 for a queen
        {"queen on the seventh, enemy king on the eighth",
         "7k/Q7/8/8/8/8/8/K7 w - - 0 1",
         false,
         {27, 0, 44, 0}},
        // 14 squares +18/+36, zone +3, no seventh-rank bonus, the checked king
        // a threat target +5/+10
        {"rook on the seventh checking the king there",
         "8/R6k/8/8/8/8/8/K7 b - - 0 1",
         false,
         {26, 0, 46, 0}},
        // 9 squares +8/+16, seventh rank +20/+40, the loose c7 pawn a target
        // +7/+12; c7 isolated and open -20/-20
        {"rook on the seventh with an enemy pawn there",
         "8/R1p5/8/7k/8/8/8/K7 w - - 0 1",
         false,
         {35, -20, 68, -20}},
        // rook: 12 squares but d6, which c7 attacks, is outside the area: +12/+24;
        // d6 defended by c7, so no target. c7 passed unconnected on relative
        // rank 1: 0; d6 connected +5 and passed +7/+15
        {"a defended pawn is no target", "7k/2p5/3p4/8/8/8/8/K2R4 w - - 0 1", false, {12, 12, 24, 15}},
        // the same rook; the knight on d6 stands on a square its pawn guards:
        // no target. Knight 8 squares +20/+20, c7 isolated and open -20/-20
        {"a piece its pawn guards is no target", "7k/2p5/3n4/8/8/8/8/K2R4 w - - 0 1", false, {12, 0, 24, 0}},
        // our e5 pawn attacks the knight: a target after all, +15/+20; e5
        // isolated and open -20/-20, passed +10/+15
        {"a guarded piece our pawn attacks is a target",
         "7k/2p5/3n4/4P3/8/8/8/K2R4 w - - 0 1",
         false,
         {17, 0, 39, 0}},
        // the kings' opening values sum below zero: the endgame half alone.
        // a6 isolated and open -20/-20, passed +20/+40, out of reach +730
        {"kings and pawns, the blend clamped to the endgame",
         "8/8/P3k3/8/8/3K4/8/8 w - - 0 1",
         false,
         {0, 0, 750, 0}},
    };
    for (const TermCase& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        PhaseScore halves = evaluate_halves(board, cache);
        EXPECT_EQ(halves_text(halves), halves_text(expected_halves(board, c.kings_only, c.terms)))
            << c.what << "\n  " << c.fen;
        int material = board.st->piece_psq[WHITE] + board.st->piece_psq[BLACK];
        EXPECT_EQ(evaluate(board, cache), blend_halves(halves, material, board.turn)) << c.what;
    }
}

// The blend on worked numbers: White leads by 200 in the opening half
// (300 to 100) and by 50 in the endgame half (80 to 30).
TEST(Evaluate, BlendOfTheHalvesByMaterial) {
    const PhaseScore halves = {{300, 100}, {80, 30}};
    const struct {
        const char* what;
        int32_t material;
        Color turn;
        int score;
    } cases[] = {
        {"all the material: the opening lead", PHASE_TOTAL, WHITE, 200},
        {"more than all: clamped to the opening", PHASE_TOTAL + 2000, WHITE, 200},
        {"none: the endgame lead", 0, WHITE, 50},
        {"below none (kings placed badly): clamped to the endgame", -400, WHITE, 50},
        {"half: halfway", PHASE_TOTAL / 2, WHITE, 125},
        // a quarter of the opening lead and three quarters of the endgame's: 50 + 37.5
        {"a quarter: truncated", PHASE_TOTAL / 4, WHITE, 87},
        {"a quarter, Black to move: truncated toward zero", PHASE_TOTAL / 4, BLACK, -87},
        // 200 x 1000/7880 + 50 x 6880/7880 = 25.38 + 43.65
        {"1000 of it", 1000, WHITE, 69},
    };
    for (const auto& c : cases) EXPECT_EQ(blend_halves(halves, c.material, c.turn), c.score) << c.what;
}

// The blend as its plain definition reads, in single precision all along,
// for every material around the range and leads of both signs up to the
// 16-bit extremes, either side to move.
TEST(Evaluate, BlendIsThePlainFormula) {
    auto plain_share = [](int32_t material) {
        float p = 1.0f - float(material) / float(PHASE_TOTAL);
        return p >= 1.0f ? 1.0f : p <= 0.0f ? 0.0f : p;
    };
    const int16_t leads[] = {-32768, -20001, -333, -1, 0, 1, 7, 199, 4095, 32767};
    int wrong_shares = 0, wrong_scores = 0;
    for (int32_t material = -300; material <= PHASE_TOTAL + 300; ++material) {
        float p = plain_share(material);
        wrong_shares += endgame_share(material) != p;
        for (int16_t o : leads)
            for (int16_t e : leads) {
                // White's halves hold the leads, Black's nothing
                PhaseScore s = {{o, 0}, {e, 0}};
                for (Color us : {WHITE, BLACK}) {
                    float own = us == WHITE ? 1.0f : -1.0f;
                    int want = int((1.0f - p) * (own * float(o)) + p * (own * float(e)));
                    wrong_scores += blend_halves(s, material, us) != want;
                }
            }
    }
    EXPECT_EQ(wrong_shares, 0);
    EXPECT_EQ(wrong_scores, 0);
}

TEST(Evaluate, BalancedPositionsScoreZero) {
    const char* fens[] = {
        START_FEN,
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(set_fen(board, fen)) << fen;
        EXPECT_EQ(evaluate(board, cache), 0) << fen;
    }
}

TEST(Evaluate, DrawishMaterial) {
    const struct {
        const char* fen;
        bool drawish;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},        // K v K
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},       // KN v K
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},       // KB v K
        {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", true},    // KNN v K
        {"1n2k1n1/8/8/8/8/8/8/4K3 w - - 0 1", true},    // K v KNN
        {"4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1", false},    // KBN v K
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},    // KBB v K
        {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", true},      // KN v KB
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", true},      // KR v KR
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", true},      // KQ v KQ
        {"r3k3/8/8/8/8/8/8/R3KN2 w - - 0 1", true},     // KRN v KR
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false},   // KRR v KRR
        {"4kb2/8/8/8/8/8/8/R3K3 w - - 0 1", true},      // KR v KB
        {"4kbn1/8/8/8/8/8/8/R3K3 w - - 0 1", true},     // KR v KBN
        {"1n2kbn1/8/8/8/8/8/8/R3K3 w - - 0 1", false},  // KR v three minors
        {"r3k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},      // KB v KR
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},      // KR v K
        {"r3k3/8/8/8/8/8/8/3QK3 w - - 0 1", false},     // KQ v KR
        {"r3k2r/8/8/8/8/8/8/3QK3 w - - 0 1", true},     // KQ v KRR
        {"3qk3/8/8/8/8/8/8/R3K2R w - - 0 1", true},     // KRR v KQ
        {"r3k2r/8/8/8/8/8/8/3QKN2 w - - 0 1", false},   // KQN v KRR: minors differ
        {"r3k3/8/8/8/8/8/8/R3K2R w - - 0 1", false},    // KRR v KR
        {"3qk3/8/8/8/8/8/8/3QKN2 w - - 0 1", true},     // KQN v KQ
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        EXPECT_EQ(drawish_material(board), c.drawish) << c.fen;
    }
}

// A position and its colour-mirrored image score the same, also one move
// later; with pieces on both sides (no pawn race) the other side to move
// scores the negation.
TEST(Evaluate, ColourMirrorAndSideToMove) {
    static Board mirror;
    std::vector<std::string> fens = load_fens();
    ASSERT_EQ(fens.size(), 40u);
    for (const std::string& fen : fens) {
        std::string flipped = mirror_fen(fen);
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        ASSERT_TRUE(set_fen(mirror, flipped.c_str())) << flipped;
        EXPECT_EQ(evaluate(board, cache), evaluate(mirror, cache)) << fen << "\n  " << flipped;

        Move list[MAX_MOVES];
        Move* end = gen_moves(board, list, SEARCHED_PROMOTIONS);
        for (Move* p = list; p != end; ++p) {
            Move m = *p;
            Move mm = make_move(move_from(m) ^ 56, move_to(m) ^ 56, move_piece(m), move_capture(m),
                                move_promotion(m), move_is_ep(m));
            play_move(board, m);
            play_move(mirror, mm);
            char text[16];
            move_to_string(m, text, false);
            EXPECT_EQ(evaluate(board, cache), evaluate(mirror, cache)) << fen << " after " << text;
            undo_move(mirror);
            undo_move(board);
        }

        std::string other = with_other_side_to_move(fen);
        if (has_piece(board, WHITE) && has_piece(board, BLACK) && set_fen(mirror, other.c_str())) {
            EXPECT_EQ(evaluate(mirror, cache), -evaluate(board, cache)) << fen << "\n  " << other;
        }
    }
}

// Both copies of the evaluation score every position alike, a move beyond
// the reference positions included.
#ifdef KORVALE_EVAL_DISPATCH
TEST(Evaluate, InstructionCountMatchesFolding) {
    if (!__builtin_cpu_supports("popcnt")) GTEST_SKIP() << "no population-count instruction";
    for (const std::string& fen : load_fens()) {
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        EXPECT_EQ(evaluate_popcnt(board, cache), evaluate_portable(board, cache)) << fen;
        Move list[MAX_MOVES];
        for (Move *p = list, *end = gen_moves(board, list, SEARCHED_PROMOTIONS); p != end; ++p) {
            play_move(board, *p);
            EXPECT_EQ(evaluate_popcnt(board, cache), evaluate_portable(board, cache))
                << fen << " after " << text(*p);
            undo_move(board);
        }
    }
}
#endif

// The cached evaluation gives the computed score whatever the cache holds:
// each position of the reference set and a move beyond is looked up three
// times (a miss, then a hit or a slot another position has taken since),
// in an order that makes many of them share slots.
TEST(Evaluate, CacheGivesTheComputedScore) {
    std::vector<std::string> fens = load_fens();
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < fens.size(); ++i) {
            const std::string& fen = fens[pass == 1 ? fens.size() - 1 - i : i];
            ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
            EXPECT_EQ(evaluate(board, cache), evaluate_uncached(board, cache)) << fen;
            Move list[MAX_MOVES];
            for (Move *p = list, *end = gen_moves(board, list, SEARCHED_PROMOTIONS); p != end; ++p) {
                play_move(board, *p);
                EXPECT_EQ(evaluate(board, cache), evaluate_uncached(board, cache))
                    << fen << " after " << text(*p);
                undo_move(board);
            }
        }
    }
}

// The squares attacked that the evaluation keeps are those attacks_of
// finds, with lines through own pieces of the sliders' kinds: doubled and
// tripled rooks, a queen behind a rook and behind a bishop, bishops of one
// colour on one diagonal; then the reference set. Each position and a move
// beyond.
TEST(Evaluate, KeptAttackSetIsThePlainOne) {
    std::vector<std::string> fens = {
        "3r2k1/3r4/8/8/8/8/R7/R3R1K1 w - - 0 1",
        "K5k1/8/3q4/8/3r4/2b5/1b6/3R3Q b - - 0 1",
        "4k3/8/8/8/8/2B5/1B6/Q3K3 w - - 0 1",
        "4k3/4q3/4r3/4R3/4Q3/8/8/4K3 w - - 0 1",
    };
    for (const std::string& fen : load_fens()) fens.push_back(fen);
    auto check = [](const std::string& where) {
        board.st->known = 0;
        evaluate_uncached(board, cache);
        EXPECT_EQ(board.st->known, uint32_t(DERIVED_ATTACKED)) << where;
        EXPECT_EQ(names(attacked(board)), names(attacks_of(board, ~board.turn))) << where;
    };
    for (const std::string& fen : fens) {
        ASSERT_TRUE(set_fen(board, fen.c_str())) << fen;
        check(fen);
        Move list[MAX_MOVES];
        for (Move *p = list, *end = gen_moves(board, list, SEARCHED_PROMOTIONS); p != end; ++p) {
            play_move(board, *p);
            check(fen + " after " + text(*p));
            undo_move(board);
        }
    }
}
