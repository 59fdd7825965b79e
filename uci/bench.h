// The benchmark: fixed positions searched to fixed depths; its node total
// is the engine's signature.
#pragma once

#include <cstdint>

struct BenchPosition {
    const char* fen;
    int depth;
};

extern const BenchPosition bench_positions[];

// Searches every position on a board of its own with a cleared 48 MiB
// table and returns the total node count.
uint64_t bench();
