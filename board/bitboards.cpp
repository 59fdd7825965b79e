/*
 * Builds the lookup tables for board geometry and for king, knight and pawn steps, then has the
 * slider tables built. Each stage reads earlier ones: single squares, ranks and files come first,
 * the masks combine them, and the step and line tables shift or walk over squares. The slider
 * tables come last because their rays are made from the square bits.
 */
#include "board/bitboards.h"

#include <cstring>

#include "board/magics.h"

Bitboard bit[64];
Bitboard rank_bb[8];
Bitboard file_bb[8];
Bitboard adjacent_files[8];
Bitboard in_front[2][8];
Bitboard promotion_rank[2];
Bitboard start_rank[2];
Bitboard passed_mask[2][64];
Bitboard file_ahead[2][64];
Bitboard king_att[64];
Bitboard knight_att[64];
Bitboard pawn_att[2][64];
Bitboard between[64][64];
Bitboard ray_beyond[64][64];

static bool bitboards_done = false;

void init_bitboards() {
    if (bitboards_done) return;
    bitboards_done = true;

    for (int s = 0; s < 64; ++s) bit[s] = Bitboard(1) << s;
    for (int i = 0; i < 8; ++i) {
        rank_bb[i] = Bitboard(0xFF) << (8 * i);
        file_bb[i] = Bitboard(0x0101010101010101ULL) << i;
    }
    for (int f = 0; f < 8; ++f)
        adjacent_files[f] = (f > 0 ? file_bb[f - 1] : 0) | (f < 7 ? file_bb[f + 1] : 0);
    for (int r = 0; r < 8; ++r) {
        in_front[WHITE][r] = in_front[BLACK][r] = 0;
        for (int i = r + 1; i < 8; ++i) in_front[WHITE][r] |= rank_bb[i];
        for (int i = 0; i < r; ++i) in_front[BLACK][r] |= rank_bb[i];
    }
    promotion_rank[WHITE] = rank_bb[7];
    promotion_rank[BLACK] = rank_bb[0];
    start_rank[WHITE] = rank_bb[1];
    start_rank[BLACK] = rank_bb[6];
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 64; ++s) {
            Bitboard own = file_bb[file_of(s)];
            // For White on e4 this is ranks 5 to 8 of files d, e and f, twelve squares; file_ahead
            // keeps the four on the e-file.
            passed_mask[c][s] = in_front[c][rank_of(s)] & (own | adjacent_files[file_of(s)]);
            file_ahead[c][s] = passed_mask[c][s] & own;
        }

    // Shifts know nothing of board edges: a2 is 8, and 8 + 7 = 15 is h2, so pieces on the edge
    // files are dropped before a sideways shift.
    const Bitboard not_a = ~file_bb[0], not_h = ~file_bb[7];
    const Bitboard not_ab = ~(file_bb[0] | file_bb[1]), not_gh = ~(file_bb[6] | file_bb[7]);
    for (int s = 0; s < 64; ++s) {
        Bitboard b = bit[s], l = b & not_a, r = b & not_h, ll = b & not_ab, rr = b & not_gh;
        king_att[s] = b >> 8 | b << 8 | l << 7 | l >> 1 | l >> 9 | r << 9 | r << 1 | r >> 7;
        knight_att[s] = r << 17 | l << 15 | l >> 17 | r >> 15 | ll << 6 | ll >> 10 | rr << 10 | rr >> 6;
        pawn_att[WHITE][s] = l << 7 | r << 9;
        pawn_att[BLACK][s] = l >> 9 | r >> 7;
    }

    std::memset(between, 0, sizeof between);
    std::memset(ray_beyond, 0, sizeof ray_beyond);
    static const int DIRS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int a = 0; a < 64; ++a)
        for (const auto& d : DIRS) {
            Bitboard walked = 0;
            int r = rank_of(a) + d[0], f = file_of(a) + d[1];
            for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += d[0], f += d[1]) {
                walked |= bit[r * 8 + f];
                between[a][r * 8 + f] = walked;
            }
            // Runs only after the walk has reached the edge, so every square on the ray gets the
            // whole ray, not just the part up to itself.
            for (Bitboard ray = walked; ray;) ray_beyond[a][pop_lsb(ray)] = walked;
        }

    init_magics();
    init_slider_pseudo();
}
