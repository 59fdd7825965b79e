// Pawn structure terms, cached by pawn key (pawns and kings), and the
// passed-pawn terms that depend on the rest of the position.
#pragma once

#include "board/board.h"
#include "eval/evaluate.h"
#include "platform/platform.h"

struct PawnEntry {
    uint64_t key;
    int16_t opening[2];
    int16_t endgame[2];
    Bitboard passed;  // passed pawns of both colours
};
static_assert(sizeof(PawnEntry) == 24, "PawnEntry layout");

constexpr int PAWN_CACHE_SIZE = 65536;

// Process-wide and unguarded; emptied once, by the first evaluation.
extern PawnEntry pawn_cache[PAWN_CACHE_SIZE];
extern bool pawn_cache_stale;

// Starts loading the slot of a pawn key into the cache.
inline void pawn_prefetch(uint64_t key) { prefetch_line(&pawn_cache[key & (PAWN_CACHE_SIZE - 1)]); }

// Adds the cached pawn terms to score and returns the passed pawns.
Bitboard eval_pawns(const Board& b, PhaseScore& score);
// Adds the passed-pawn terms that the cache cannot hold.
void eval_passers(const Board& b, PhaseScore& score, Bitboard passed);
