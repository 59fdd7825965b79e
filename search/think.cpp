#include "search/think.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/legality.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/stack.h"
#include "search/tt.h"

// One spare record past the deepest ply any search can reach.
static SearchStack search_stack[MAX_PLY + 1];

int extract_pv(Board& b, Move first, int max, Move* pv) {
    int n = 0;
    // the root's own choice, whatever the table holds for the root
    if (!is_null_move(first) && n < max) {
        play_move(b, first);
        pv[n++] = first;
    }
    while (n < max) {
        HashHit hit;
        if (!hash_probe(hash_key(b), hit) || hit.bound != BOUND_EXACT) break;
        if (!move_is_legal(b, hit.move)) break;
        if (is_draw(b)) break;
        play_move(b, hit.move);
        pv[n++] = hit.move;
    }
    for (int i = 0; i < n; ++i) undo_move(b);
    return n;
}

Move think(Board& b, int32_t time_limit_ms, uint64_t nodes, int depth_limit) {
    start_time = now_ms();
    node_count = 0;
    time_limit = time_limit_ms;
    node_limit = nodes;
    int max_depth = MAX_PLY - 1;
    if (depth_limit) max_depth = depth_limit < 1 ? 1 : depth_limit > MAX_PLY - 1 ? MAX_PLY - 1 : depth_limit;
    search_stop = false;
    root_settled = false;
    std::memset(search_stack, 0, sizeof search_stack);
    std::memset(history, 0, sizeof history);

    Move result = MOVE_NONE;
    for (int depth = 1; !search_stop && depth <= max_depth; ++depth) {
        if (verbose) printf("info depth %d\n", depth);
        int score = search(b, -INF, INF, depth, 0, true, search_stack);
        // an interrupted iteration is dropped, except the first: a move is always there
        if (search_stop && depth != 1) break;
        result = search_stack[0].best_move;
        Move pv[MAX_PLY];
        int n = extract_pv(b, result, verbose ? MAX_PLY : 1, pv);
        printf("info score cp %d depth %d nodes %" PRIu64 " time %ld pv", score, depth, node_count,
               long(now_ms() - start_time));
        for (int i = 0; i < n; ++i) {
            char text[16];
            move_to_string(pv[i], text, false);
            printf(" %s", text);
        }
        printf("\n");
        // the root found this iteration final: it is reported and played
        if (root_settled) break;
    }
    return result;
}
