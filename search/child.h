// Making a child in the searches: the one place where they start loads
// from memory ahead of need, and where they make moves.
//
// A node spends much of its time waiting for memory: its first act is a
// table probe whose slot is seldom cached, and its evaluation reads a pawn
// cache slot that is no likelier to be. So the loads start before they are
// needed. The child's table slot: once the search will probably play the
// move (key_after gives the key without playing it; debug builds check it
// against the key the move then makes). The main search asks once a move
// has passed the futility test, since it plays nearly every move that does;
// qsearch only when it plays one, since most captures offered there are
// pruned. From a node's
// second move on, also the next child's slot, while the current child is
// searched: a node that did not end on its first move seldom ends on the
// next. `fetched`, one per node, names the move whose slot is on its way,
// so that no slot is asked for twice. The pawn slot: after a move that
// changes the pawn key, so that it arrives while the child probes the
// table. A prefetch never changes a result, only when memory is read.
//
// The next child is the one the picker has selected already: from a
// node's second move on, each request selects the next (picker_upcoming).
//
// The move is made with its check kind, which gives the checkers; the
// other derived sets are left to their first reader, for only move
// generation, the check test, the exchange estimate and the evaluation
// read them, and more than half the positions end before generating a
// move. The evaluation keeps the squares attacked, which it computes on
// its way, and the picker the rest.
#pragma once

#include <cassert>

#include "board/makemove.h"
#include "eval/pawns.h"
#include "search/movepicker.h"
#include "search/tt.h"
#include "search/worker.h"

// Starts the load of the table slot m leads to, unless fetched names m,
// and names m.
[[gnu::always_inline]] inline void fetch_child(const Board& b, Move m, Move& fetched) {
    if (!same_move(m, fetched)) hash_prefetch(key_after(b, m));
    fetched = m;
}

// Plays m on w's board, whose slot is on its way, and starts the load of a
// new pawn arrangement's slot in w's cache.
[[gnu::always_inline]] inline void make_child(Worker& w, Move m) {
    Board& b = w.board;
#ifndef NDEBUG
    uint64_t expected = key_after(b, m);
#endif
    play_move(b, m, move_check(m));
    assert(hash_key(b) == expected);
    if (b.st->pawn_key != (b.st - 1)->pawn_key) pawn_prefetch(w.eval.pawns, b.st->pawn_key);
}

// Plays a move that stands alone (the null move), its slot fetched first.
[[gnu::always_inline]] inline void play_child(Worker& w, Move m) {
    hash_prefetch(key_after(w.board, m));
    make_child(w, m);
}

// Plays m, the move mp handed out last, its slot fetched first unless that
// is done, and the slot of the move mp hands out next where it is known.
[[gnu::always_inline]] inline void play_picked_child(Worker& w, const MovePicker& mp, Move m, Move& fetched) {
    fetch_child(w.board, m, fetched);
    if (Move next = picker_upcoming(mp)) fetch_child(w.board, next, fetched);
    make_child(w, m);
}
