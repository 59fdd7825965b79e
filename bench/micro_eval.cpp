// Static evaluation with the pawn-structure entry found in the cache, and
// with it missing so the pawn terms are computed afresh.
#include "bench/bench_support.h"

#include "board/board.h"
#include "board/psq.h"
#include "eval/cache.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

namespace {

EvalCache cache;

// Middlegames of different pawn shapes: symmetrical, hanging pawns,
// opposite castling with a half-open file, and a piece-heavy tangle.
constexpr NamedFen POSITIONS[] = {
    {"symmetrical", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"hanging", "2rq1rk1/pb3ppp/1p2pn2/8/2PP4/P2B1N2/5PPP/R2Q1RK1 w - - 0 16"},
    {"opposite", "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/2KR3R w - - 0 12"},
    {"perft2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

bool set_up_eval(benchmark::State& state) {
    if (!set_up(state, POSITIONS)) return false;
    // leave the position's entry filled
    benchmark::DoNotOptimize(evaluate(bench_board, cache));
    return true;
}

void BM_EvaluateWarm(benchmark::State& state) {
    if (!set_up_eval(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(evaluate(bench_board, cache));
}
BENCHMARK(BM_EvaluateWarm)->DenseRange(0, POSITION_COUNT - 1);

// Every call misses: the loop spoils the key in the one slot this position
// maps to, a single store, instead of pausing the timer (whose own cost
// would dwarf it) or emptying the cache (which would time a clear of the
// whole table). The store leaves the slot's line in the first-level
// cache, so this times the pawn terms' computation, not a memory miss.
void BM_EvaluateCold(benchmark::State& state) {
    if (!set_up_eval(state)) return;
    uint64_t key = bench_board.st->pawn_key;
    PawnEntry& slot = cache.pawns[key & (PAWN_CACHE_SIZE - 1)];
    for (auto _ : state) {
        slot.key = ~key;
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(evaluate(bench_board, cache));
    }
    if (slot.key != key) state.SkipWithError("evaluation did not refill the pawn slot");
}
BENCHMARK(BM_EvaluateCold)->DenseRange(0, POSITION_COUNT - 1);

}  // namespace

KORVALE_BENCHMARK_MAIN()
