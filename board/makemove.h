// Making and unmaking moves, the null move included.
#pragma once

#include "board/board.h"

// Plays a legal move (or the null move) for the side to move.
// play_move in two halves: the pieces, keys and rights, then the derived
// check and attack sets. The search starts fetching the new position's
// table slot in between, while the derived sets are computed.
void play_move_pieces(Board& b, Move m);
inline void play_move(Board& b, Move m) {
    play_move_pieces(b, m);
    update_derived(b);
}
// Takes back the last move played.
void undo_move(Board& b);
