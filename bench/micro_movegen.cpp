// Legal move generation, the check test the picker runs on every move it
// hands out, and static exchange evaluation of captures.
#include "bench/bench_support.h"

#include "board/board.h"
#include "board/psq.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "movegen/see.h"

namespace {

// Items are generated moves, so positions with long and short lists compare.
void BM_GenMoves(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    int64_t count = 0;
    for (auto _ : state) {
        Move* end = gen_moves(bench_board, list, SEARCHED_PROMOTIONS);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        count += end - list;
    }
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_GenMoves)->DenseRange(0, PLAY_POSITION_COUNT - 1);

void BM_GivesCheck(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    Move* end = gen_moves(bench_board, list, SEARCHED_PROMOTIONS);
    for (auto _ : state)
        for (Move* m = list; m != end; ++m) benchmark::DoNotOptimize(gives_check(bench_board, *m));
    state.SetItemsProcessed(state.iterations() * (end - list));
}
BENCHMARK(BM_GivesCheck)->DenseRange(0, PLAY_POSITION_COUNT - 1);

// Captures of the side to move only, as the search asks for them; the
// start position has none and is left out.
void BM_SeeCaptures(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES], captures[MAX_MOVES];
    Move* end = gen_moves(bench_board, list, SEARCHED_PROMOTIONS);
    int n = 0;
    for (Move* m = list; m != end; ++m)
        if (move_capture(*m) != NO_PIECE || move_is_ep(*m)) captures[n++] = *m;
    if (n == 0) {
        state.SkipWithError("no captures");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(see(bench_board, move_from(captures[i]), move_to(captures[i])));
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["captures"] = n;
}
BENCHMARK(BM_SeeCaptures)->DenseRange(1, PLAY_POSITION_COUNT - 1);

}  // namespace

KORVALE_BENCHMARK_MAIN()
