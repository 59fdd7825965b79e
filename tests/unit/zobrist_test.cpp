// The hash keys: the generator, the order the tables are drawn in, and how
// the keys combine into the Board's keys and the table key.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "board/board.h"
#include "board/zobrist.h"
#include "search/tt.h"

namespace {

// The small fast generator written out independently, from its four
// starting words, so that a change to the engine's copy shows up.
struct Reference {
    uint64_t a = 0x5BC5CD8748BE9FE8ULL, b = 0x05164ED10AA17C81ULL, c = 0x105730377A2A0E9CULL,
             d = 0xE6B137ACAE0D8B76ULL;
    uint64_t next() {
        uint64_t e = a - std::rotl(b, 7);
        a = b ^ std::rotl(c, 13);
        b = c + std::rotl(d, 37);
        c = d + e;
        d = e + a;
        return d;
    }
};

// The first n numbers of the reference generator.
std::vector<uint64_t> reference_draws(int n) {
    Reference r;
    std::vector<uint64_t> v(n);
    for (uint64_t& x : v) x = r.next();
    return v;
}

Board board;

}  // namespace

TEST(Zobrist, EngineGeneratorMatchesTheReference) {
    EXPECT_EQ(RANDOM_SEED.a, Reference{}.a);
    EXPECT_EQ(RANDOM_SEED.b, Reference{}.b);
    EXPECT_EQ(RANDOM_SEED.c, Reference{}.c);
    EXPECT_EQ(RANDOM_SEED.d, Reference{}.d);
    RandomState r = RANDOM_SEED;
    std::vector<uint64_t> want = reference_draws(1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rand64(r), want[i]) << "draw " << i + 1;
}

TEST(Zobrist, TablesAreDrawnInTheirFixedOrder) {
    RandomState r = RANDOM_SEED;
    EXPECT_EQ(zobrist_psq[WHITE][PAWN][0], rand64(r));  // a1
    EXPECT_EQ(zobrist_psq[WHITE][PAWN][1], rand64(r));  // b1
    EXPECT_EQ(zobrist_psq[WHITE][PAWN][2], rand64(r));  // c1

    std::vector<uint64_t> draw = reference_draws(849);  // draw[i] is the (i+1)th value
    EXPECT_EQ(zobrist_turn, draw[768]);
    EXPECT_EQ(zobrist_castling[0], draw[769]);
    EXPECT_EQ(zobrist_castling[15], draw[784]);
    EXPECT_EQ(zobrist_ep[0], draw[785]);
    EXPECT_EQ(zobrist_ep[63], draw[848]);
    // colour, then kind, then square
    int i = 0;
    for (int c = WHITE; c <= BLACK; ++c)
        for (int k = PAWN; k <= KING; ++k)
            for (int s = 0; s < 64; ++s, ++i)
                ASSERT_EQ(zobrist_psq[c][k][s], draw[i])
                    << "colour " << c << " kind " << k << " square " << s;
    for (int j = 0; j < 16; ++j) EXPECT_EQ(zobrist_castling[j], draw[769 + j]) << j;
    for (int j = 0; j < 64; ++j) EXPECT_EQ(zobrist_ep[j], draw[785 + j]) << j;
    // then the Chess960 rooks' files, 0 on the standard ones
    std::vector<uint64_t> more = reference_draws(849 + 32);
    for (int j = 0; j < 4; ++j)
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(zobrist_rook_file[j][f], f == (j % 2 ? 0 : 7) ? 0 : more[849 + 8 * j + f]) << j << f;

    // a repeated or zero key would make two positions collide for sure
    std::sort(draw.begin(), draw.end());
    EXPECT_EQ(std::adjacent_find(draw.begin(), draw.end()), draw.end());
    EXPECT_NE(draw.front(), 0u);
}

TEST(Zobrist, SideToMoveChangesTheKeyByTheTurnKeyOnly) {
    ASSERT_TRUE(set_fen(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    uint64_t white_key = board.st->key, white_pawns = board.st->pawn_key;
    ASSERT_TRUE(set_fen(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    EXPECT_EQ(white_key ^ board.st->key, zobrist_turn);
    EXPECT_EQ(board.st->pawn_key, white_pawns);
}

// Castling rights and the en passant square stay out of key and pawn_key
// (repetitions compare key alone) but go into the table key.
TEST(Zobrist, RightsAndEnPassantOnlyEnterTheTableKey) {
    const struct {
        const char* fen;
        uint32_t crights;
        Square ep;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 15, 20},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 15, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - e3 0 1", 0, 20},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 1", 0, NO_SQUARE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq - 0 1", 9, NO_SQUARE},
    };
    std::vector<uint64_t> table_keys;
    uint64_t key = 0, pawn_key = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen)) << c.fen;
        ASSERT_EQ(board.st->crights, c.crights) << c.fen;
        ASSERT_EQ(board.st->ep, c.ep) << c.fen;
        if (table_keys.empty()) {
            key = board.st->key;
            pawn_key = board.st->pawn_key;
        }
        EXPECT_EQ(board.st->key, key) << c.fen;
        EXPECT_EQ(board.st->pawn_key, pawn_key) << c.fen;
        uint64_t want = key ^ zobrist_castling[c.crights] ^ (c.ep != NO_SQUARE ? zobrist_ep[c.ep] : 0);
        EXPECT_EQ(hash_key(board), want) << c.fen;
        table_keys.push_back(hash_key(board));
    }
    std::sort(table_keys.begin(), table_keys.end());
    EXPECT_EQ(std::adjacent_find(table_keys.begin(), table_keys.end()), table_keys.end());
}

// Chess960 rights enter the table key by their rooks' files: the standard
// files keep the standard keys, so the standard position has one key by
// either rules and in either castling notation, while one placement with
// the right of its inner or its outer rook gives two keys.
TEST(Zobrist, Chess960RightsAreKeyedByTheirRooksFiles) {
    const struct {
        const char* fen;
        bool chess960;
        int key;  // cases with one number share one key, and only those
    } cases[] = {
        {START_FEN, false, 0},
        {START_FEN, true, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAh - 0 1", true, 1},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk - 0 1", false, 1},
        {"3k4/8/8/8/8/8/8/3K1R1R w F - 0 1", true, 2},
        {"3k4/8/8/8/8/8/8/3K1R1R w H - 0 1", true, 3},
        {"3k4/8/8/8/8/8/8/3K1R1R w K - 0 1", true, 3},
        {"3k4/8/8/8/8/8/8/3K1R1R w - - 0 1", true, 4},
        {"3k4/8/8/8/8/8/8/3K1R1R w K - 0 1", false, 4},  // no right by the standard rules
    };
    std::vector<uint64_t> keys(5, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(set_fen(board, c.fen, c.chess960)) << c.fen;
        uint64_t key = hash_key(board);
        if (!keys[c.key]) keys[c.key] = key;
        EXPECT_EQ(key, keys[c.key]) << c.fen << (c.chess960 ? " (Chess960)" : "");
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}
