// Pawn structure terms, cached by pawn key (pawns and kings), and the
// passed-pawn terms that depend on the rest of the position.
#pragma once

#include "board/board.h"
#include "eval/evaluate.h"
#include "platform/platform.h"

// The edge files and the first rank, for the terms worked out as sets.
constexpr Bitboard FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7, RANK_1 = 0xFF;

struct PawnEntry {
    uint64_t key;
    int16_t opening[2];
    int16_t endgame[2];
    Bitboard passed;  // passed pawns of both colours
};
static_assert(sizeof(PawnEntry) == 24, "PawnEntry layout");

// 192 KiB: it stays in the second-level cache beside the evaluation's other
// tables; with the terms made as sets, a miss costs less than that room.
constexpr int PAWN_CACHE_SIZE = 8192;

// Starts loading the slot of a pawn key in cache (PAWN_CACHE_SIZE entries)
// into the processor's cache.
inline void pawn_prefetch(const PawnEntry* cache, uint64_t key) {
    prefetch_line(&cache[key & (PAWN_CACHE_SIZE - 1)]);
}

// The entry of b's pawn arrangement in cache (PAWN_CACHE_SIZE entries,
// zeroed when new), computed into its slot when the slot holds another.
const PawnEntry& pawn_entry(const Board& b, PawnEntry* cache);
// Adds the pawn terms to score, from cache (PAWN_CACHE_SIZE entries, zeroed
// when new) or into it, and returns the passed pawns.
Bitboard eval_pawns(const Board& b, PawnEntry* cache, PhaseScore& score);
// Adds the passed-pawn terms that the cache cannot hold.
void eval_passers(const Board& b, PhaseScore& score, Bitboard passed);
