/*
 * Walks the tree by playing and undoing moves on one shared board, and below the root stops a ply
 * early: the last ply is counted from the position above it, not played.
 */
#include "movegen/perft.h"

#include <cinttypes>
#include <cstdio>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/check.h"
#include "movegen/movegen.h"

static void print_root_move(const Board& b, Move m, const uint64_t* count) {
    char text[16];
    move_to_string(with_check(m, gives_check(b, m)), text, true);
    if (count) printf("%s\t%" PRIu64 "\n", text, *count);
    else printf("%s\n", text);
}

uint64_t perft(Board& b, unsigned depth, int ply) {
    // every legal move counts, rook and bishop promotions too
    if (depth < 2 && ply > 0) return uint64_t(count_moves(b, ALL_PROMOTIONS));
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, ALL_PROMOTIONS);
    if (depth < 2) {
        if (ply == 0)
            for (Move* m = list; m != end; ++m) print_root_move(b, *m, nullptr);
        return uint64_t(end - list);
    }
    uint64_t total = 0;
    for (Move* m = list; m != end; ++m) {
        play_move(b, *m);
        uint64_t n = perft(b, depth - 1, ply + 1);
        total += n;
        // The board goes back before the line is printed, because the check mark is worked out
        // from the position the move starts in.
        undo_move(b);
        if (ply == 0) print_root_move(b, *m, &n);
    }
    return total;
}
