#include "search/think.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/legality.h"
#include "movegen/movegen.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/stack.h"
#include "search/threads.h"
#include "search/tt.h"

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

// Room for a score line: its words and numbers, and a principal variation
// of MAX_PLY moves of at most 5 characters and a space each.
constexpr size_t INFO_LINE_SIZE = 128 + 6 * MAX_PLY;

// Appends to the line composed in text (INFO_LINE_SIZE bytes), whose
// first n characters are written.
[[gnu::format(printf, 3, 4)]] static void line_append(char* text, size_t& n, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int added = vsnprintf(text + n, INFO_LINE_SIZE - n, format, args);
    va_end(args);
    if (added > 0) n = n + size_t(added) < INFO_LINE_SIZE ? n + size_t(added) : INFO_LINE_SIZE - 1;
}

// One line of a multi-line search's iteration, kept until the iteration is printed.
struct RootLine {
    Move move;
    int score;
    int length;
    Move pv[MAX_PLY];
};
static RootLine root_lines[MAX_MOVES];

Move think(const Board& root, int32_t time_limit_ms, uint64_t nodes, int depth_limit, int lines, Move* reply,
           int threads) {
    helpers_wait();  // the last search's helpers have ended theirs: search_stop is this search's
    start_time = now_ms();
    time_limit = time_limit_ms;
    node_limit = nodes;
    int max_depth = MAX_PLY - 1;
    if (depth_limit) max_depth = depth_limit < 1 ? 1 : depth_limit > MAX_PLY - 1 ? MAX_PLY - 1 : depth_limit;
    search_stop = false;
    Worker& w = main_worker;
    worker_reset(w, root);
    Board& b = w.board;
    // no more lines than root moves, and one where there is none, which
    // reports the mate or stalemate: a line never has every move left out
    bool numbered = lines > 1;
    Move list[MAX_MOVES];
    update_blockers(b);
    int root_moves = int(gen_moves(b, list) - list);
    if (lines > root_moves) lines = root_moves;
    if (lines < 1) lines = 1;

    hash_track(threads <= 1);
    // the helpers search without left-out moves, for the first line
    if (int refused = helpers_ready(b, threads, max_depth))
        printf("think(): the system refused %d of the %d search threads, searching with the others\n",
               refused, threads);
    Move result = MOVE_NONE, result_reply = MOVE_NONE;
    int order[MAX_MOVES];
    for (int depth = 1; !stopped() && depth <= max_depth; ++depth) {
        if (verbose) printf("info depth %d\n", depth);
        helpers_follow(depth);
        // the helpers join once the first iteration has its move, which a
        // stop can then no longer take away
        if (depth == 2) helpers_wake(depth);
        // each line searches the root without the moves of the lines before it
        int found = 0;
        bool settled = false;
        w.root_settled = false;
        while (found < lines) {
            w.root_excluded_count = found;
            int score = search(w, -INF, INF, depth, 0, true, w.stack);
            // an interrupted line is dropped, except the first of depth 1: a move is always there
            if (stopped() && (depth != 1 || found != 0)) break;
            RootLine& line = root_lines[found];
            Move best = w.stack[0].best_move;
            line.move = best;
            line.score = score;
            line.length = extract_pv(b, best, verbose ? MAX_PLY : 1, line.pv);
            w.root_excluded[found] = best;
            order[found] = found;
            ++found;
            // the first line alone says whether deepening is pointless
            if (found == 1) settled = w.root_settled;
            if (stopped()) break;
        }
        w.root_excluded_count = 0;
        if (!found) break;

        // a later line may find a move above an earlier line's (that search
        // had reduced it): the lines are shown, and the first played, best first
        if (numbered)
            std::stable_sort(order, order + found,
                             [](int x, int y) { return root_lines[x].score > root_lines[y].score; });
        for (int i = 0; i < found; ++i) {
            const RootLine& line = root_lines[order[i]];
            // composed and written at once: another thread may answer isready meanwhile
            char text[INFO_LINE_SIZE];
            size_t n = 0;
            line_append(text, n, "info ");
            if (numbered) line_append(text, n, "multipv %d ", i + 1);
            line_append(text, n, "score cp %d depth %d nodes %" PRIu64 " time %ld pv", line.score, depth,
                        nodes_total(w), long(now_ms() - start_time));
            for (int j = 0; j < line.length; ++j) {
                char move[16];
                move_to_string(line.pv[j], move, false);
                line_append(text, n, " %s", move);
            }
            line_append(text, n, "\n");
            fputs(text, stdout);
        }
        const RootLine& first = root_lines[order[0]];
        result = first.move;
        result_reply = !is_null_move(first.move) && first.length > 1 ? first.pv[1] : MOVE_NONE;
        // the later lines overwrote the root's entry: the next iteration's
        // first line starts again from the best move
        if (lines > 1) {
            uint64_t key = hash_key(b);
            HashHit hit;
            if (hash_probe(key, hit))
                hash_store(key, 0, depth, BOUND_EXACT, first.score, hit.eval, first.move);
        }
        // the root found this iteration final: it is reported and played
        if (settled) break;
    }
    helpers_stop();
    if (reply) *reply = result_reply;
    return result;
}
