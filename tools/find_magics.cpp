// Finds the slider multipliers that board/magics.cpp carries as constants.
//
// The search is deterministic (fixed-seed generator, squares in ascending
// order), so running it again prints the same table. Five multipliers per
// kind are fixed in advance and only verified here; a8/h8 and b8/c8 of the
// rook table are searched with one index bit fewer than their mask has, and
// fall back to the full width if no multiplier turns up within the budget.
//
//   g++ -O2 -std=c++20 tools/find_magics.cpp -o find_magics && ./find_magics
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

using u64 = uint64_t;

namespace {

u64 state = 0x9E3779B97F4A7C15ULL;

u64 next_random() {
    // xorshift64*: good enough to draw candidates, and reproducible
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
}

u64 sparse_random() { return next_random() & next_random() & next_random(); }

int popcount(u64 b) { return __builtin_popcountll(b); }

u64 walk(int sq, u64 occ, bool rook, bool mask_only) {
    static const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int bishop_dirs[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const int(*dirs)[2] = rook ? rook_dirs : bishop_dirs;
    u64 result = 0;
    for (int d = 0; d < 4; ++d) {
        int r = sq / 8 + dirs[d][0], f = sq % 8 + dirs[d][1];
        while (r >= 0 && r < 8 && f >= 0 && f < 8) {
            int nr = r + dirs[d][0], nf = f + dirs[d][1];
            bool last = nr < 0 || nr > 7 || nf < 0 || nf > 7;
            if (mask_only && last) break;
            result |= 1ULL << (r * 8 + f);
            if (occ & (1ULL << (r * 8 + f))) break;
            r = nr;
            f = nf;
        }
    }
    return result;
}

struct Fixed {
    int sq;
    u64 rook, bishop;
};
const Fixed FIXED[] = {
    {0, 0x0080001020400080ULL, 0x0002020202020200ULL},  {7, 0x0080002040800100ULL, 0x0000104104104000ULL},
    {27, 0x0000080080100080ULL, 0x0000404004010200ULL}, {56, 0x00FFFCDDFCED714AULL, 0x0000104104104000ULL},
    {63, 0x0001FFFAABFAD1A2ULL, 0x0002020202020200ULL},
};

bool works(u64 magic, int bits, const std::vector<u64>& occs, const std::vector<u64>& atts,
           std::vector<u64>& table, std::vector<unsigned>& stamp, unsigned round) {
    int shift = 64 - bits;
    for (size_t i = 0; i < occs.size(); ++i) {
        u64 idx = (occs[i] * magic) >> shift;
        if (stamp[idx] != round) {
            stamp[idx] = round;
            table[idx] = atts[i];
        } else if (table[idx] != atts[i]) {
            return false;
        }
    }
    return true;
}

// Every subset of the mask with its attack set.
void subsets(int sq, bool rook, std::vector<u64>& occs, std::vector<u64>& atts) {
    u64 mask = walk(sq, 0, rook, true);
    int n = popcount(mask);
    for (u64 i = 0; i < (1ULL << n); ++i) {
        u64 occ = 0, m = mask;
        for (int k = 0; k < n; ++k) {
            u64 low = m & (0 - m);
            if (i & (1ULL << k)) occ |= low;
            m &= m - 1;
        }
        occs.push_back(occ);
        atts.push_back(walk(sq, occ, rook, false));
    }
}

bool verify(int sq, bool rook, int bits, u64 magic) {
    std::vector<u64> occs, atts;
    subsets(sq, rook, occs, atts);
    std::vector<u64> table(1ULL << bits);
    std::vector<unsigned> stamp(1ULL << bits, 0);
    return works(magic, bits, occs, atts, table, stamp, 1);
}

// The narrow squares want multipliers that fold the mask into fewer bits than it
// has; those are dense rather than sparse, so some candidates are inverted and
// some are perturbations of the fixed narrow multiplier of a8.
bool search(int sq, bool rook, int bits, long budget, u64& found) {
    bool narrow = bits < popcount(walk(sq, 0, rook, true));
    u64 mask = walk(sq, 0, rook, true);
    std::vector<u64> occs, atts;
    subsets(sq, rook, occs, atts);
    std::vector<u64> table(1ULL << bits);
    std::vector<unsigned> stamp(1ULL << bits, 0);
    for (long tries = 1; tries <= budget; ++tries) {
        u64 magic = sparse_random();
        if (narrow && (tries & 1)) magic = ~magic >> (tries & 14);
        else if (narrow && (tries & 2))
            magic = (0x00FFFCDDFCED714AULL >> (tries & 4 ? 1 : 2)) ^ (magic & next_random());
        else if (popcount((mask * magic) & 0xFF00000000000000ULL) < 6) continue;
        if (works(magic, bits, occs, atts, table, stamp, (unsigned)tries)) {
            found = magic;
            return true;
        }
    }
    return false;
}

}  // namespace

int main() {
    for (int rook = 0; rook < 2; ++rook) {
        u64 magics[64];
        int shifts[64];
        for (int sq = 0; sq < 64; ++sq) {
            int n = popcount(walk(sq, 0, rook, true));
            int bits = n;
            u64 magic = 0;
            bool fixed = false;
            for (const Fixed& f : FIXED)
                if (f.sq == sq) {
                    magic = rook ? f.rook : f.bishop;
                    fixed = true;
                }
            bool narrow = rook && (sq == 56 || sq == 57 || sq == 58 || sq == 63);
            if (fixed) {
                if (narrow) bits = n - 1;
                if (!verify(sq, rook, bits, magic)) {
                    fprintf(stderr, "fixed multiplier of square %d fails\n", sq);
                    return 1;
                }
            } else if (narrow && search(sq, rook, n - 1, 1500000000L, magic)) {
                bits = n - 1;
            } else if (!search(sq, rook, n, 100000000L, magic)) {
                fprintf(stderr, "no multiplier for square %d\n", sq);
                return 1;
            }
            magics[sq] = magic;
            shifts[sq] = 64 - bits;
            fprintf(stderr, "%s %2d: 0x%016" PRIX64 " shift %d\n", rook ? "rook" : "bishop", sq, magic,
                    shifts[sq]);
        }
        printf("constexpr std::array<uint64_t, 64> %s_MAGICS = {\n", rook ? "ROOK" : "BISHOP");
        for (int sq = 0; sq < 64; ++sq)
            printf("%s0x%016" PRIX64 "ULL,%s", sq % 4 ? " " : "    ", magics[sq], sq % 4 == 3 ? "\n" : "");
        printf("};\nconstexpr std::array<int, 64> %s_SHIFTS = {\n", rook ? "ROOK" : "BISHOP");
        for (int sq = 0; sq < 64; ++sq)
            printf("%s%d,%s", sq % 8 ? " " : "    ", shifts[sq], sq % 8 == 7 ? "\n" : "");
        printf("};\n");
    }
    return 0;
}
