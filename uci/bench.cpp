/*
 * Searches a fixed list of positions one after another on a single board and adds up main_worker's
 * node count after each search. The table is sized once before the loop, cleared after each
 * position so that one search cannot feed the next, and given up at the end.
 */
#include "uci/bench.h"

#include <cstdio>

#include "board/board.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"

const BenchPosition bench_positions[] = {
    {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6", 12},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 9},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 12},
    {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19", 11},
    {"rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14", 10},
    {"r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14", 11},
    {"r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", 11},
    {"r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13", 11},
    {"r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16", 10},
    {"4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17", 11},
    {"2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11", 11},
    {"r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16", 11},
    {"3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22", 11},
    {"r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18", 11},
    {"4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22", 12},
    {"3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26", 12},
    {"", 0},
};

static Board bench_board;

uint64_t bench() {
    // 48 << 20 is 50331648 bytes. The size does not follow the Hash option, since another size can
    // change the node counts.
    hash_resize(uint64_t(48) << 20);
    uint64_t total = 0;
    // No count is kept: the walk ends at the first entry whose fen starts with the terminator.
    for (const BenchPosition* p = bench_positions; p->fen[0]; ++p) {
        printf("fen: %s, depth: %d\n", p->fen, p->depth);
        set_fen(bench_board, p->fen);
        // one thread and terse, whatever the options say: the total and the
        // listing are the signature
        think(bench_board, {.depth = p->depth});
        total += nodes_total(main_worker);
        hash_clear();
    }
    // parse_go sizes a table again through ensure_table before it searches.
    hash_free();
    return total;
}
