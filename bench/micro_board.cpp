// Making and unmaking moves, and the magic slider lookups underneath them.
#include "bench/bench_support.h"

#include "board/board.h"
#include "board/magics.h"
#include "board/makemove.h"
#include "board/psq.h"
#include "movegen/movegen.h"

namespace {

// One iteration plays and takes back every legal move once, so items/s
// reads as play+undo pairs per second.
void BM_PlayUndo(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    Move* end = gen_moves(bench_board, list, SEARCHED_PROMOTIONS);
    for (auto _ : state) {
        for (Move* m = list; m != end; ++m) {
            play_move(bench_board, *m);
            benchmark::DoNotOptimize(bench_board.st->key);
            undo_move(bench_board);
        }
    }
    state.SetItemsProcessed(state.iterations() * (end - list));
}
BENCHMARK(BM_PlayUndo)->DenseRange(0, PLAY_POSITION_COUNT - 1);

// Squares and occupancies drawn beforehand, so the timed loop holds the
// lookup alone. The densities run from a handful of pieces to half the
// bench_board; the table stays small enough for the first-level cache, leaving
// the attack tables as the only memory the lookups wait on.
constexpr int LOOKUP_COUNT = 1024;

struct Lookup {
    Square sq;
    Bitboard occ;
};

struct LookupTable {
    Lookup entry[LOOKUP_COUNT];
};

const LookupTable& lookups() {
    static LookupTable t = [] {
        LookupTable r{};
        RandomState rng = {1, 2, 3, 4};
        for (int i = 0; i < 16; ++i) rand64(rng);  // leave the weak start of the sequence
        for (int i = 0; i < LOOKUP_COUNT; ++i) {
            Bitboard occ = rand64(rng);
            for (int thin = i % 4; thin > 0; --thin) occ &= rand64(rng);
            Square sq = Square(rand64(rng) & 63);
            r.entry[i] = {sq, occ | bit[sq]};
        }
        return r;
    }();
    return t;
}

template <Bitboard (*ATTACKS)(Square, Bitboard)>
void BM_SliderLookup(benchmark::State& state) {
    const LookupTable& t = lookups();
    for (auto _ : state)
        for (const Lookup& l : t.entry) benchmark::DoNotOptimize(ATTACKS(l.sq, l.occ));
    state.SetItemsProcessed(state.iterations() * LOOKUP_COUNT);
}
BENCHMARK(BM_SliderLookup<rook_attacks>)->Name("BM_RookAttacks");
BENCHMARK(BM_SliderLookup<bishop_attacks>)->Name("BM_BishopAttacks");

}  // namespace

KORVALE_BENCHMARK_MAIN()
