#include "search/threads.h"

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "search/limits.h"
#include "search/search.h"

Worker main_worker;

// Helper k's record is helpers[k - 1], made on demand and kept between
// searches with its caches.
static Worker* helpers[MAX_THREADS - 1];
static int helpers_made = 0;
static Thread helper_threads[MAX_THREADS - 1];
// The helpers of the last search, set before the first of them starts and
// kept until the next search: the threads' sums read it. Those of them
// that the system refused a thread count 0 nodes.
static int helpers_running = 0;
static int helpers_started = 0;  // of those, the ones with a thread, until joined
static int helper_max_depth = 1;
// The depth of the main thread's running iteration.
static std::atomic<int> main_depth{1};

int threads_resize(int count) {
    count = count < 1 ? 1 : count > MAX_THREADS ? MAX_THREADS : count;
    helpers_running = 0;  // the last search's counts go with its records
    while (helpers_made > count - 1) {
        delete helpers[--helpers_made];
        helpers[helpers_made] = nullptr;
    }
    while (helpers_made < count - 1) {
        // value-initialised: the caches start empty
        Worker* w = new (std::nothrow) Worker();
        if (!w) break;
        w->id = helpers_made + 1;
        helpers[helpers_made++] = w;
    }
    return helpers_made + 1;
}

void threads_free() { threads_resize(1); }

void worker_reset(Worker& w, const Board& root) {
    copy_board(w.board, root);
    std::memset(w.stack, 0, sizeof w.stack);
    std::memset(w.history, 0, sizeof w.history);
    w.nodes = 0;
    w.nodes_published.store(0, std::memory_order_relaxed);
    w.root_settled = false;
    w.root_excluded_count = 0;
}

// A helper's iterations: the main thread's deepening without its output.
// Odd helpers search a ply deeper than the even ones, so that the threads do
// not all search the same depth in step: a helper that finishes a depth the
// main thread is still on has stored the answers that the main thread's
// remaining moves then find in the table. One that has fallen behind the
// main thread skips to its depth: the entries of a shallower search seldom
// help it. A helper stops deepening where the main thread would, at the
// depth cap or when the root is settled.
static void helper_run(void* record) {
    Worker& w = *static_cast<Worker*>(record);
    for (int depth = 1 + (w.id & 1); !stopped() && depth <= helper_max_depth; ++depth) {
        int ahead = main_depth.load(std::memory_order_relaxed) + (w.id & 1);
        if (depth < ahead) depth = ahead < helper_max_depth ? ahead : helper_max_depth;
        w.root_settled = false;
        search(w, -INF, INF, depth, 0, true, w.stack);
        if (!stopped() && w.root_settled) break;
    }
    w.nodes_published.store(w.nodes, std::memory_order_relaxed);
}

int helpers_start(const Board& root, int threads, int max_depth, const Move* excluded, int excluded_count) {
    helper_max_depth = max_depth;
    main_depth.store(1, std::memory_order_relaxed);
    helpers_running = threads - 1 < helpers_made ? threads - 1 : helpers_made;
    if (helpers_running < 0) helpers_running = 0;
    for (int k = 0; k < helpers_running; ++k) {
        worker_reset(*helpers[k], root);
        for (int i = 0; i < excluded_count; ++i) helpers[k]->root_excluded[i] = excluded[i];
        helpers[k]->root_excluded_count = excluded_count;
    }
    // a thread the system refuses leaves the search to those started
    helpers_started = 0;
    while (helpers_started < helpers_running &&
           thread_start(helper_threads[helpers_started], helper_run, helpers[helpers_started]))
        ++helpers_started;
    return helpers_running - helpers_started;
}

void helpers_stop() {
    if (!helpers_started) return;
    search_stop = true;
    for (int k = 0; k < helpers_started; ++k) thread_join(helper_threads[k]);
    helpers_started = 0;
}

uint64_t nodes_total(const Worker& main) {
    uint64_t total = main.nodes;
    for (int k = 0; k < helpers_running; ++k)
        total += helpers[k]->nodes_published.load(std::memory_order_relaxed);
    return total;
}

bool published_nodes_reach(uint64_t limit) {
    uint64_t total = main_worker.nodes_published.load(std::memory_order_relaxed);
    if (total == 0) return false;
    for (int k = 0; k < helpers_running; ++k)
        total += helpers[k]->nodes_published.load(std::memory_order_relaxed);
    return total >= limit;
}

void helpers_follow(int depth) { main_depth.store(depth, std::memory_order_relaxed); }
