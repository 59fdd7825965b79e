// Pawn structure: the cached per-arrangement terms, the passed-pawn terms
// that depend on the rest of the position, and the cache's use of its key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/cache.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "tests/support/test_support.h"

namespace {

Board board;
EvalCache cache;
PawnEntry* const pawn_cache = cache.pawns;

// The four halves, White before Black: {opening W, opening B, endgame W, endgame B}.
struct Halves {
    int opening_white, opening_black, endgame_white, endgame_black;
};

bool operator==(const Halves& a, const Halves& b) {
    return a.opening_white == b.opening_white && a.opening_black == b.opening_black &&
           a.endgame_white == b.endgame_white && a.endgame_black == b.endgame_black;
}

void PrintTo(const Halves& h, std::ostream* os) {
    *os << "{" << h.opening_white << ", " << h.opening_black << ", " << h.endgame_white << ", "
        << h.endgame_black << "}";
}

Halves halves_of(const PhaseScore& s) {
    return {s.opening[WHITE], s.opening[BLACK], s.endgame[WHITE], s.endgame[BLACK]};
}

Square square_of(const char* text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

struct StructureCase {
    const char* what;
    const char* fen;
    Halves expected;
    const char* passed;  // space-separated squares
};

struct PasserCase {
    const char* what;
    const char* fen;
    const char* pawn;
    Halves expected;
};

}  // namespace

TEST(Pawns, StructureTerms) {
    const StructureCase cases[] = {
        // each +5 connected, passed on relative rank 1: +2 opening, +5 endgame
        {"a2 and b2 side by side", "4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", {14, 0, 10, 0}, "a2 b2"},
        // isolated and open -20/-20; passed, not connected: i = 2, +7 and +15
        {"lone d4", "4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", {-13, 0, -5, 0}, "d4"},
        // the defending king three steps nearer takes i below 0 (clamped);
        // the d4 pawn in front of the Black king costs Black 4 of shelter
        {"lone d4 with the Black king in front", "8/8/8/3k4/3P4/8/8/7K w - - 0 1", {-13, -4, -20, 0}, "d4"},
        // c2 doubled -10/-20 and isolated but opposed -10/-20, c3 isolated and
        // opposed -10/-20; c6 isolated and opposed -10/-20; nothing passed
        {"c2 and c3 against c6", "4k3/8/2p5/8/8/2P5/2P5/4K3 w - - 0 1", {-30, -10, -60, -20}, ""},
        // d3 backward and open -16/-10, shelter +2 for d3 on the king's second
        // rank ahead, c4 and e4 connected +5 each, c4 passed on rank 3 +10/+20;
        // e5 isolated and opposed
        {"backward d3", "4k3/8/8/4p3/2P1P3/3P4/8/4K3 w - - 0 1", {6, -10, 10, -20}, "c4"},
        // d4 is not backward: c2 can still come up beside it. c2 passed on
        // relative rank 1, unconnected: nothing; e6 isolated and open, +2 of
        // Black shelter
        {"not backward with a neighbour behind",
         "4k3/8/4p3/8/3P4/8/2P5/4K3 w - - 0 1",
         {0, -18, 0, -20},
         "c2"},
        // d3 is not backward: e6 does not attack its stop square d4; the rest
        // as with e5, but e6 shelters its king (+2) and is opposed
        {"not backward with its stop square free",
         "4k3/8/4p3/8/2P1P3/3P4/8/4K3 w - - 0 1",
         {22, -8, 20, -20},
         "c4"},
        // d3 is not backward: it can take on e4. e5 doubled behind e4 and both
        // isolated, e4 open
        {"not backward when it can capture",
         "4k3/8/8/4p3/2P1p3/3P4/8/4K3 w - - 0 1",
         {17, -40, 20, -60},
         "c4"},
        // d4 passed unconnected +7/+15; e5 connected +5 and passed +20, its
        // endgame i lowered by one for the nearer Black king: +20
        {"e5 passer defended by d4", "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", {32, 0, 35, 0}, "d4 e5"},
        {"the same for Black", "4k3/8/8/3p4/4p3/8/8/4K3 w - - 0 1", {0, 32, 0, 35}, "d5 e4"},
        // three own pawns in front of each king +12, every pawn connected +5
        {"start position", START_FEN, {52, 52, 0, 0}, ""},
    };
    for (const StructureCase& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        PhaseScore s{};
        Bitboard passed = eval_pawns(board, pawn_cache, s);
        EXPECT_EQ(halves_of(s), c.expected) << c.what;
        EXPECT_EQ(passed, squares(c.passed)) << c.what;
    }
}

TEST(Pawns, PassedPawnTermsOutsideTheCache) {
    const PasserCase cases[] = {
        {"a6 outruns the king on h8, White to move", "7k/8/P7/8/8/8/8/4K3 w - - 0 1", "a6", {0, 0, 730, 0}},
        {"a6 outruns the king on h8, Black to move", "7k/8/P7/8/8/8/8/4K3 b - - 0 1", "a6", {0, 0, 730, 0}},
        {"king on d6, three steps away, White to move",
         "8/8/P2k4/8/8/8/8/4K3 w - - 0 1",
         "a6",
         {0, 0, 730, 0}},
        {"king on d6 catches the pawn with Black to move",
         "8/8/P2k4/8/8/8/8/4K3 b - - 0 1",
         "a6",
         {0, 0, 0, 0}},
        {"king on b7, Black to move", "8/1k6/P7/8/8/8/8/4K3 b - - 0 1", "a6", {0, 0, 0, 0}},
        {"king on b8, White to move", "1k6/8/P7/8/8/8/8/4K3 w - - 0 1", "a6", {0, 0, 0, 0}},
        {"king on a8, White to move", "k7/8/P7/8/8/8/8/4K3 w - - 0 1", "a6", {0, 0, 0, 0}},
        {"king on a8, Black to move", "k7/8/P7/8/8/8/8/4K3 b - - 0 1", "a6", {0, 0, 0, 0}},
        {"Black's h3 outruns the king on a1", "4k3/8/8/8/8/7p/8/K7 b - - 0 1", "h3", {0, 0, 0, 730}},
        {"defender has a piece, nothing in front", "8/8/P6k/8/8/8/8/K6n w - - 0 1", "a6", {10, 0, 20, 0}},
        {"a Black piece in front on the other wing", "8/7n/P6k/8/8/8/8/K7 w - - 0 1", "a6", {0, 0, 0, 0}},
        {"a White piece in front on the other wing", "7B/8/P6k/8/8/8/8/K6n w - - 0 1", "a6", {0, 0, 0, 0}},
    };
    for (const PasserCase& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        PhaseScore s{};
        eval_passers(board, s, bit[square_of(c.pawn)]);
        EXPECT_EQ(halves_of(s), c.expected) << c.what;
    }
}

TEST(Pawns, ArrangementIsKeyedByPawnsAndKingsOnly) {
    static Board other;
    PhaseScore a{}, b{};

    // pieces added: same key, same slot, same terms
    ASSERT_TRUE(set_fen(board, "4k3/8/8/4p3/2P1P3/3P4/8/4K3 w - - 0 1"));
    ASSERT_TRUE(set_fen(other, "r3k2r/8/2n5/4p3/2P1P3/3P4/1B6/R3K1N1 b - - 0 1"));
    EXPECT_EQ(board.st->pawn_key, other.st->pawn_key);
    eval_pawns(board, pawn_cache, a);
    eval_pawns(other, pawn_cache, b);
    EXPECT_EQ(halves_of(b), halves_of(a));
    EXPECT_EQ(pawn_cache[board.st->pawn_key % PAWN_CACHE_SIZE].key, board.st->pawn_key);

    // the same pawns with a king elsewhere: a key and a result of their own
    ASSERT_TRUE(set_fen(other, "8/8/8/3k4/3P4/8/8/7K w - - 0 1"));
    ASSERT_TRUE(set_fen(board, "4k3/8/8/8/3P4/8/8/7K w - - 0 1"));
    EXPECT_NE(board.st->pawn_key, other.st->pawn_key);
    a = {};
    b = {};
    eval_pawns(board, pawn_cache, a);
    eval_pawns(other, pawn_cache, b);
    EXPECT_NE(a.endgame[WHITE], b.endgame[WHITE]);
}

TEST(Pawns, SlotIsTrustedOnlyForItsOwnKey) {
    ASSERT_TRUE(set_fen(board, "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1"));
    PhaseScore fresh{};
    Bitboard passed = eval_pawns(board, pawn_cache, fresh);
    uint64_t key = board.st->pawn_key;
    PawnEntry& slot = pawn_cache[key % PAWN_CACHE_SIZE];

    // another arrangement's entry in the slot is replaced
    slot = PawnEntry{key ^ (uint64_t(1) << 40), {999, 999}, {999, 999}, 0};
    PhaseScore s{};
    EXPECT_EQ(eval_pawns(board, pawn_cache, s), passed);
    EXPECT_EQ(halves_of(s), (Halves{32, 0, 35, 0}));
    EXPECT_EQ(slot.key, key);

    // an entry under the position's own key is read as it stands
    slot.opening[WHITE] = 1;
    s = {};
    eval_pawns(board, pawn_cache, s);
    EXPECT_EQ(s.opening[WHITE], 1);
    slot.key = 0;  // leave nothing doctored behind for later tests
}

namespace {

// The structure terms of one colour by their rules, pawn by pawn.
void terms_by_rule(const Board& b, Color us, int& opening, int& endgame, Bitboard& passed_out) {
    Color them = ~us;
    Bitboard own = b.piece_bb[us][PAWN], theirs = b.piece_bb[them][PAWN];
    Square k = b.king_sq[us];
    int front_rank = rank_of(k) + (us == WHITE ? 1 : -1);
    Bitboard f1 = front_rank >= 0 && front_rank < 8 ? passed_mask[us][k] & rank_bb[front_rank] : 0;
    Bitboard f2 = us == WHITE ? f1 << 8 : f1 >> 8;
    opening += SHELTER_NEAR.opening * (square_count(f1 & own) - square_count(f1 & theirs));
    opening += SHELTER_FAR.opening * (square_count(f2 & own) - square_count(f2 & theirs));
    for (Square s = 0; s < 64; ++s) {
        if (!(own & bit[s])) continue;
        int r = rank_of(s), f = file_of(s), forward = us == WHITE ? 8 : -8;
        bool doubled = false, opposed = false, blocked = false, behind = false, connected = false;
        for (Square t = s + forward; t >= 0 && t < 64; t += forward) {
            doubled |= (own & bit[t]) != 0;
            opposed |= (theirs & bit[t]) != 0;
        }
        int neighbours = 0;
        for (Square t = 0; t < 64; ++t) {
            int df = file_of(t) - f, ahead = us == WHITE ? rank_of(t) - r : r - rank_of(t);
            if (df < -1 || df > 1) continue;
            if (ahead > 0 && (theirs & bit[t])) blocked = true;
            if (df == 0 || !(own & bit[t])) continue;
            ++neighbours;
            if (ahead == 0 || ahead == -1) connected = true;
            if (ahead < 0) behind = true;
        }
        bool open = !doubled && !opposed, passed = open && !blocked;
        Square stop = s + forward;
        bool backward = !connected && neighbours && !passed && !behind && !(pawn_att[us][s] & theirs) &&
                        (pawn_att[us][stop] & theirs);
        Weight w = {0, 0};
        if (doubled) w = {w.opening + DOUBLED_PAWN.opening, w.endgame + DOUBLED_PAWN.endgame};
        if (!neighbours) {
            Weight i = open ? ISOLATED_PAWN_OPEN : ISOLATED_PAWN;
            w = {w.opening + i.opening, w.endgame + i.endgame};
        }
        if (backward) {
            Weight i = open ? BACKWARD_PAWN_OPEN : BACKWARD_PAWN;
            w = {w.opening + i.opening, w.endgame + i.endgame};
        }
        if (connected) w = {w.opening + CONNECTED_PAWN.opening, w.endgame + CONNECTED_PAWN.endgame};
        opening += w.opening;
        endgame += w.endgame;
        if (passed) {
            passed_out |= bit[s];
            int i = (us == WHITE ? r : 7 - r) - (connected ? 0 : 1);
            opening += passed_bonus[i] / 2;
            int d_us = distance(s, k), d_them = distance(s, b.king_sq[them]);
            if (d_them < d_us) i -= d_us - d_them;
            endgame += passed_bonus[i < 0 ? 0 : i > 7 ? 7 : i];
        }
    }
}

}  // namespace

// The cached terms, computed for all pawns at once, are those of the rules
// applied pawn by pawn: over arrangements drawn at random (a fixed seed)
// beside the kings, which make every kind of structure, and the reference
// set.
TEST(Pawns, StructureTermsFollowTheRulesPawnByPawn) {
    std::vector<std::string> fens = load_fens();
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    for (int n = 0; n < 600; ++n) {
        char rows[8][9] = {};
        for (int r = 0; r < 8; ++r)
            for (int f = 0; f < 8; ++f) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                int draw = int(seed >> 59);  // 0 to 31
                rows[r][f] = r == 0 || r == 7 ? '1' : draw < 3 ? 'P' : draw < 6 ? 'p' : '1';
            }
        rows[7][(n % 8)] = 'k';
        rows[0][(n / 8) % 8] = 'K';
        std::string fen;
        for (int r = 7; r >= 0; --r) {
            int empty = 0;
            for (int f = 0; f < 8; ++f) {
                if (rows[r][f] == '1') {
                    ++empty;
                    continue;
                }
                if (empty) fen += char('0' + empty);
                empty = 0;
                fen += rows[r][f];
            }
            if (empty) fen += char('0' + empty);
            if (r) fen += '/';
        }
        fens.push_back(fen + (n % 2 ? " b" : " w") + " - - 0 1");
    }
    int checked = 0;
    for (const std::string& fen : fens) {
        if (!set_fen(board, fen.c_str())) continue;  // a king in check on the wrong side to move
        ++checked;
        PhaseScore want{}, got{};
        Bitboard passed = 0;
        for (int c = WHITE; c <= BLACK; ++c) {
            int opening = 0, endgame = 0;
            terms_by_rule(board, Color(c), opening, endgame, passed);
            want.opening[c] = int16_t(opening);
            want.endgame[c] = int16_t(endgame);
        }
        pawn_cache[board.st->pawn_key % PAWN_CACHE_SIZE].key = ~board.st->pawn_key;
        EXPECT_EQ(eval_pawns(board, pawn_cache, got), passed) << fen;
        EXPECT_EQ(halves_of(got), halves_of(want)) << fen;
    }
    EXPECT_GT(checked, 500);
}
