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
#include "search/movepicker.h"
#include "search/search.h"
#include "search/stack.h"
#include "search/threads.h"
#include "search/tt.h"

int extract_pv(Board& b, Move first, const Move* found, int found_length, int max, Move* pv) {
    int n = 0;
    // the root's own choice, whatever the table holds for the root
    if (!is_null_move(first) && n < max) {
        play_move(b, first);
        pv[n++] = first;
    }
    // the search's own line; its moves were played in these positions, so
    // the test only guards against a line left from another search
    bool whole = n > 0;
    for (int i = 0; whole && i < found_length && n < max; ++i) {
        whole = move_is_legal(b, found[i]);
        if (!whole) break;
        play_move(b, found[i]);
        pv[n++] = found[i];
    }
    // where it ends at a table cut, the table continues it
    while (whole && n < max) {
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

// The move expected after best in b (the null move when there is none):
// second, when its line had one, else the table's move there if legal,
// else the first move the picker would try there.
static Move expected_reply(Board& b, Move best, Move second, const History& history) {
    if (is_null_move(best)) return MOVE_NONE;
    if (!is_null_move(second)) return second;
    play_move(b, best);
    Move reply = MOVE_NONE;
    HashHit hit;
    if (hash_probe(hash_key(b), hit) && !is_null_move(hit.move) && move_is_legal(b, hit.move)) {
        reply = hit.move;
    } else {
        SearchStack record = {};
        MovePicker mp;
        picker_init(b, mp, PICK_ALL, &record, history);
        if (mp.size) reply = picker_next(b, mp).move;
    }
    undo_move(b);
    return reply;
}

// One line of a multi-line search's iteration, kept until the iteration is printed.
struct RootLine {
    Move move;
    int score;
    int length;
    Move pv[MAX_PLY];
};
static RootLine root_lines[MAX_MOVES];

Move think(const Board& root, const ThinkLimits& limits, Move* reply) {
    helpers_wait();  // the last search's helpers have ended theirs: search_stop is this search's
    start_time = now_ms();
    time_limit = limits.time_ms;
    node_limit = limits.nodes;
    int max_depth = MAX_PLY - 1, depth_limit = limits.depth;
    if (depth_limit) max_depth = depth_limit < 1 ? 1 : depth_limit > MAX_PLY - 1 ? MAX_PLY - 1 : depth_limit;
    // a mate in n moves takes 2n - 1 plies; two more let the checks and
    // replies that reductions hid show up
    int mate_score = INF;  // a first line scoring this much ends the search
    if (limits.mate > 0) {
        int plies = limits.mate < MAX_PLY ? 2 * limits.mate - 1 : MAX_PLY;
        if (plies + 2 < max_depth) max_depth = plies + 2;
        mate_score = MATE - plies > MATE_BOUND ? MATE - plies : MATE_BOUND;
    }
    search_stop = false;
    Worker& w = main_worker;
    worker_reset(w, root);
    w.verbose = limits.verbose;
    const bool verbose = limits.verbose;
    Board& b = w.board;
    Move list[MAX_MOVES];
    int root_moves = int(gen_moves(b, list, SEARCHED_PROMOTIONS) - list);
    // the moves outside the ones asked for are left out, by every thread and
    // before any line's
    int outside = 0;
    if (limits.root_move_count) {
        for (int i = 0; i < root_moves; ++i) {
            bool asked = false;
            for (int k = 0; k < limits.root_move_count; ++k)
                asked = asked || same_move(list[i], limits.root_moves[k]);
            if (!asked) w.root_excluded[outside++] = list[i];
        }
        if (outside == root_moves) outside = 0;  // none is the root's: a line never has every move left out
    }
    // no more lines than moves to search, and one where there is none, which
    // reports the mate or stalemate
    int lines = limits.lines;
    bool numbered = lines > 1;
    if (lines > root_moves - outside) lines = root_moves - outside;
    if (lines < 1) lines = 1;

    int threads = limits.threads;
    hash_track(threads <= 1);
    // the helpers search without the lines' left-out moves, for the first line
    if (int refused = helpers_ready(b, threads, max_depth, w.root_excluded, outside))
        printf("think(): the system refused %d of the %d search threads, searching with the others\n",
               refused, threads);
    Move result = MOVE_NONE, result_second = MOVE_NONE;
    int order[MAX_MOVES];
    for (int depth = 1; !stopped() && depth <= max_depth; ++depth) {
        if (verbose) printf("info depth %d\n", depth);
        helpers_follow(depth);
        // the helpers join once the first iteration has its move, which a
        // stop can then no longer take away
        if (depth == 2) helpers_wake(depth);
        // each line searches the root without the moves of the lines before it
        int found = 0;
        bool settled = true;
        while (found < lines) {
            w.root_excluded_count = outside + found;
            w.root_settled = false;
            int score = search(w, -INF, INF, depth, 0, true, w.stack);
            // an interrupted line is dropped, except the first of depth 1: a move is always there
            if (stopped() && (depth != 1 || found != 0)) break;
            RootLine& line = root_lines[found];
            Move best = w.stack[0].best_move;
            line.move = best;
            line.score = score;
            // the search's own line after best; two moves without Verbose,
            // for the reply a ponder answer names
            const PvLine& own = w.pv[0];
            bool follows = own.length > 0 && same_move(own.moves[0], best);
            line.length = extract_pv(b, best, own.moves + 1, follows ? own.length - 1 : 0,
                                     verbose ? MAX_PLY : 2, line.pv);
            w.root_excluded[outside + found] = best;
            order[found] = found;
            ++found;
            // one line ends the deepening where its root is settled; several
            // only once every line is (each a mate), so that the others go
            // on deepening beside a mate
            settled = settled && w.root_settled;
            if (stopped()) break;
        }
        w.root_excluded_count = outside;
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
            int shown = verbose ? line.length : std::min(line.length, 1);
            for (int j = 0; j < shown; ++j) {
                char move[16];
                move_to_string(line.pv[j], move, false);
                line_append(text, n, " %s", move);
            }
            line_append(text, n, "\n");
            fputs(text, stdout);
        }
        const RootLine& first = root_lines[order[0]];
        result = first.move;
        result_second = !is_null_move(first.move) && first.length > 1 ? first.pv[1] : MOVE_NONE;
        // the later lines overwrote the root's entry: the next iteration's
        // first line starts again from the best move
        if (lines > 1) {
            uint64_t key = hash_key(b);
            HashHit hit;
            if (hash_probe(key, hit))
                hash_store(key, 0, depth, BOUND_EXACT, first.score, hit.eval, first.move);
        }
        // the root found this iteration final, or it holds the mate asked
        // for: it is reported and played
        if (found == lines && (settled || first.score >= mate_score)) break;
    }
    helpers_stop();
    if (reply) *reply = expected_reply(b, result, result_second, w.history);
    return result;
}
