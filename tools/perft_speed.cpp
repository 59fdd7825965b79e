// Leaf rate of the move generator and make/unmake together, over two
// trees whose leaf counts are known, so a fast wrong answer cannot pass.
//
//   build/release/bench/perft_speed
//
// Exits non-zero when a count is off.
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "board/bitboards.h"
#include "board/board.h"
#include "board/psq.h"
#include "board/zobrist.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    unsigned depth;
    uint64_t leaves;
};

constexpr PerftCase CASES[] = {
    {"start", START_FEN, 6, 119060324},
    {"perft2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
};

// Board carries its whole state stack; keep it off the stack.
Board board;

}  // namespace

int main() {
    init_bitboards();
    init_psq();
    init_zobrist();

    bool all_right = true;
    uint64_t total_leaves = 0;
    double total_seconds = 0;
    for (const PerftCase& c : CASES) {
        if (!set_fen(board, c.fen)) {
            printf("%-8s FEN refused\n", c.name);
            all_right = false;
            continue;
        }
        auto start = std::chrono::steady_clock::now();
        // ply 1: count without the per-root-move listing
        uint64_t leaves = perft(board, c.depth, 1);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        double seconds = took.count();
        bool right = leaves == c.leaves;
        all_right &= right;
        total_leaves += leaves;
        total_seconds += seconds;
        printf("%-8s depth %u  %12" PRIu64 " leaves  %7.3f s  %7.2f Mleaves/s%s\n", c.name, c.depth, leaves,
               seconds, seconds > 0 ? double(leaves) / seconds / 1e6 : 0.0, right ? "" : "  WRONG COUNT");
        if (!right) printf("         expected %" PRIu64 "\n", c.leaves);
    }
    if (total_seconds > 0)
        printf("%-8s          %12" PRIu64 " leaves  %7.3f s  %7.2f Mleaves/s\n", "total", total_leaves,
               total_seconds, double(total_leaves) / total_seconds / 1e6);
    return all_right ? 0 : 1;
}
