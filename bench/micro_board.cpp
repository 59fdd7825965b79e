// Making and unmaking moves, and the magic slider lookups underneath them.
#include <benchmark/benchmark.h>

#include "board/bitboards.h"
#include "board/board.h"
#include "board/magics.h"
#include "board/makemove.h"
#include "board/zobrist.h"
#include "eval/psq.h"
#include "movegen/movegen.h"

namespace {

struct NamedFen {
    const char* name;
    const char* fen;
};

// Opening, a position dense in castling, en passant and promotion cases,
// a quiet middlegame and a minor-piece endgame.
constexpr NamedFen POSITIONS[] = {
    {"start", START_FEN},
    {"perft2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"endgame", "2r3k1/5pp1/p3p2p/1p1nP3/3P4/1P1B1N1P/P4PP1/2R3K1 w - - 0 28"},
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

// Board holds its whole state stack, too large for the benchmark's frame.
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

// One iteration plays and takes back every legal move once, so items/s
// reads as play+undo pairs per second.
void BM_PlayUndo(benchmark::State& state) {
    if (!set_up(state)) return;
    Move list[MAX_MOVES];
    Move* end = gen_moves(board, list);
    for (auto _ : state) {
        for (Move* m = list; m != end; ++m) {
            play_move(board, *m);
            benchmark::DoNotOptimize(board.st->key);
            undo_move(board);
        }
    }
    state.SetItemsProcessed(state.iterations() * (end - list));
}
BENCHMARK(BM_PlayUndo)->DenseRange(0, POSITION_COUNT - 1);

// Squares and occupancies drawn beforehand, so the timed loop holds the
// lookup alone. The densities run from a handful of pieces to half the
// board; the table stays small enough for the first-level cache, leaving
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
