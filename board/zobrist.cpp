/*
 * Fills the key tables from one generator state, so resizing or reordering a table changes the
 * keys drawn after it; until init_zobrist runs, every key is zero.
 */
#include "board/zobrist.h"

#include <bit>

#include "board/rules.h"

uint64_t zobrist_psq[2][6][64];
uint64_t zobrist_turn;
uint64_t zobrist_castling[16];
uint64_t zobrist_ep[64];
uint64_t zobrist_rook_file[4][8];

static bool zobrist_done = false;

uint64_t rand64(RandomState& r) {
    uint64_t e = r.a - std::rotl(r.b, 7);
    // Each old field is read before it is overwritten; only d uses the new a.
    r.a = r.b ^ std::rotl(r.c, 13);
    r.b = r.c + std::rotl(r.d, 37);
    r.c = r.d + e;
    r.d = e + r.a;
    return r.d;
}

void init_zobrist() {
    if (zobrist_done) return;
    zobrist_done = true;
    RandomState r = RANDOM_SEED;
    for (auto& color : zobrist_psq)
        for (auto& kind : color)
            for (uint64_t& key : kind) key = rand64(r);
    zobrist_turn = rand64(r);
    for (uint64_t& key : zobrist_castling) key = rand64(r);
    for (uint64_t& key : zobrist_ep) key = rand64(r);
    for (int i = 0; i < 4; ++i)
        for (int f = 0; f < 8; ++f) zobrist_rook_file[i][f] = rand64(r);
    // Cleared after drawing, not skipped, so the other files' keys don't shift.
    for (int i = 0; i < 4; ++i) zobrist_rook_file[i][file_of(STANDARD_ROOK_HOMES[i])] = 0;
}
