// What the micro-benchmarks share: their positions, the board they set up,
// and a main that fills the engine's tables before running.
#pragma once

#include <benchmark/benchmark.h>

#include "board/bitboards.h"
#include "board/board.h"
#include "board/psq.h"
#include "board/zobrist.h"

struct NamedFen {
    const char* name;
    const char* fen;
};

// Opening, a position dense in castling, en passant and promotion cases,
// a quiet middlegame and a minor-piece endgame.
constexpr NamedFen PLAY_POSITIONS[] = {
    {"start", START_FEN},
    {"perft2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"endgame", "2r3k1/5pp1/p3p2p/1p1nP3/3P4/1P1B1N1P/P4PP1/2R3K1 w - - 0 28"},
};
constexpr int PLAY_POSITION_COUNT = int(sizeof PLAY_POSITIONS / sizeof PLAY_POSITIONS[0]);

// Board holds its whole state stack, too large for a benchmark's frame.
inline Board bench_board;

// Sets bench_board up from positions[state.range(0)] and labels the run.
inline bool set_up(benchmark::State& state, const NamedFen* positions = PLAY_POSITIONS) {
    const NamedFen& p = positions[state.range(0)];
    state.SetLabel(p.name);
    if (!set_fen(bench_board, p.fen)) {
        state.SkipWithError("FEN refused");
        return false;
    }
    return true;
}

#define KORVALE_BENCHMARK_MAIN()                                          \
    int main(int argc, char** argv) {                                     \
        init_bitboards();                                                 \
        init_psq();                                                       \
        init_zobrist();                                                   \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
