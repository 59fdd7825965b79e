// Legal move generation, the check test the picker runs on every move it
// hands out, and static exchange evaluation of captures.
#include <benchmark/benchmark.h>

#include "board/bitboards.h"
#include "board/board.h"
#include "board/zobrist.h"
#include "eval/psq.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "movegen/see.h"

namespace {

struct NamedFen {
    const char* name;
    const char* fen;
};

// The same four positions as micro_board, so the figures line up.
constexpr NamedFen POSITIONS[] = {
    {"start", START_FEN},
    {"perft2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"endgame", "2r3k1/5pp1/p3p2p/1p1nP3/3P4/1P1B1N1P/P4PP1/2R3K1 w - - 0 28"},
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

Board board;

bool set_up(benchmark::State& state) {
    const NamedFen& p = POSITIONS[state.range(0)];
    state.SetLabel(p.name);
    if (!set_fen(board, p.fen)) {
        state.SkipWithError("FEN refused");
        return false;
    }
    return true;
}

// Items are generated moves, so positions with long and short lists compare.
void BM_GenMoves(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    int64_t count = 0;
    for (auto _ : state) {
        Move* end = gen_moves(board, list);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        count += end - list;
    }
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_GenMoves)->DenseRange(0, POSITION_COUNT - 1);

void BM_GivesCheck(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    Move* end = gen_moves(board, list);
    for (auto _ : state)
        for (Move* m = list; m != end; ++m) benchmark::DoNotOptimize(gives_check(board, *m));
    state.SetItemsProcessed(state.iterations() * (end - list));
}
BENCHMARK(BM_GivesCheck)->DenseRange(0, POSITION_COUNT - 1);

// Captures of the side to move only, as the search asks for them; the
// start position has none and is left out.
void BM_SeeCaptures(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES], captures[MAX_MOVES];
    Move* end = gen_moves(board, list);
    int n = 0;
    for (Move* m = list; m != end; ++m)
        if (move_capture(*m) != NO_PIECE || move_is_ep(*m)) captures[n++] = *m;
    if (n == 0) {
        state.SkipWithError("no captures");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(see(board, move_from(captures[i]), move_to(captures[i])));
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["captures"] = n;
}
BENCHMARK(BM_SeeCaptures)->DenseRange(1, POSITION_COUNT - 1);

}  // namespace

int main(int argc, char** argv) {
    init_bitboards();
    init_psq();
    init_zobrist();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
