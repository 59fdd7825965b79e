// What the evaluation remembers between calls. Nothing guards it, so each
// search thread has its own; a zeroed one is empty.
#pragma once

#include "eval/pawns.h"

struct EvalCache {
    PawnEntry pawns[PAWN_CACHE_SIZE];
};
