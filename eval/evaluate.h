// Static evaluation from the side to move's point of view, blended between
// an opening and an endgame half by the non-pawn material left.
#pragma once

#include "board/board.h"
#include "eval/weights.h"

// Both halves for both colours. 16 bits suffice for every reachable sum.
struct PhaseScore {
    int16_t opening[2];
    int16_t endgame[2];
};

struct EvalCache;

// The side to move's score, also for a position evaluated before: the last
// scores are kept by position key (pieces and side to move, all the score
// depends on) in cache, the calling thread's (eval/cache.h), so the search's
// repeated evaluations cost a lookup. A computed evaluation keeps the
// squares the side not to move attacks in b's state (keep_attacked), from
// the lookups its mobility terms make; a cached score keeps nothing.
int evaluate(Board& b, EvalCache& cache);
// The same, always computed (with the pawn terms from cache).
int evaluate_uncached(Board& b, EvalCache& cache);
// Both colours' opening and endgame halves, before the blend.
PhaseScore evaluate_halves(const Board& b, EvalCache& cache);

// The endgame half's share p of the blend: 1 - material / PHASE_TOTAL,
// clamped to 0..1. The material is clamped first, in integers, which gives
// the same p; and the quotient comes from a multiplication in double
// precision, which rounds to the single-precision quotient for every
// material from 0 to PHASE_TOTAL (a test checks them all) in a third of a
// division's time.
[[gnu::always_inline]] inline float endgame_share(int32_t piece_material) {
    int32_t m = piece_material < 0 ? 0 : piece_material > PHASE_TOTAL ? PHASE_TOTAL : piece_material;
    return 1.0f - float(double(m) * (1.0 / PHASE_TOTAL));
}

// White's lead in each half, blended by the endgame share p, in single
// precision and truncated toward zero; for Black the same negated, which
// is exactly what his own leads give, as every step is sign-symmetric.
[[gnu::always_inline]] inline int blend_leads(int opening_lead, int endgame_lead, float p, Color us) {
    float blended = (1.0f - p) * float(opening_lead) + p * float(endgame_lead);
    int white = int(blended);
    return us == WHITE ? white : -white;
}

// The side to move's lead in each half, blended by the non-pawn material
// (both sides' piece_psq sums): PHASE_TOTAL or more reads the opening lead,
// 0 or less the endgame lead, linearly between.
[[gnu::always_inline]] inline int blend_halves(const PhaseScore& s, int32_t piece_material, Color us) {
    return blend_leads(s.opening[WHITE] - s.opening[BLACK], s.endgame[WHITE] - s.endgame[BLACK],
                       endgame_share(piece_material), us);
}

// Population counts are much of the evaluation's work. A build for any
// x86 processor also carries a copy that uses the instruction, and
// evaluate takes it where the processor has one; both give the same score.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define KORVALE_EVAL_DISPATCH 1
// The copy that counts by instruction: only for a processor that has it.
int evaluate_popcnt(Board& b, EvalCache& cache);
#endif
// The evaluation as the build's target counts.
int evaluate_portable(Board& b, EvalCache& cache);
// Pawnless material with which neither side can usually win.
bool drawish_material(const Board& b);
