// What the evaluation remembers between calls. Nothing guards it, so each
// search thread has its own; a zeroed one is empty.
#pragma once

#include <cstdint>

#include "eval/pawns.h"

constexpr int EVAL_CACHE_SIZE = 8192;

// A slot holds a key's low bits by its place; the tag keeps the rest and a
// set top bit, so the empty (zeroed) slot matches no key.
struct EvalEntry {
    uint64_t tag;
    int32_t score;
};

struct EvalCache {
    PawnEntry pawns[PAWN_CACHE_SIZE];
    EvalEntry scores[EVAL_CACHE_SIZE];  // the last scores, by position key
};
