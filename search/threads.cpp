#include "search/threads.h"

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "search/limits.h"
#include "search/search.h"

Worker main_worker;

// Helper k's record is helpers[k - 1], made on demand and kept between
// searches with its caches; helpers [0, threads_alive) have a thread.
static Worker* helpers[MAX_THREADS - 1];
static int helpers_made = 0;
static Thread helper_threads[MAX_THREADS - 1];
static int threads_alive = 0;

// Work is handed to the helpers in rounds, under pool_lock: a round is a
// job for helpers 1 to round_parts, and the main thread waits for
// round_busy to come down to 0 before it starts the next. A helper wakes
// for each round number it has not seen, and ends once its id is above
// threads_kept.
static Lock pool_lock;
static Condition pool_wake;
static Condition pool_idle;
static unsigned round_number = 0;
static void (*round_job)(Worker& w) = nullptr;
static int round_parts = 0;
static int round_busy = 0;
static int threads_kept = 0;
// The last round each helper saw, set before its thread starts so that it
// waits for the next one.
static unsigned rounds_seen[MAX_THREADS - 1];

// The helpers of the last search, set before they are woken and kept until
// the next search: the threads' sums read it.
static int helpers_running = 0;
static Board helper_root;                // the search's root, which the main thread's board leaves at once
static Move helper_excluded[MAX_MOVES];  // the root moves the search leaves out
static int helper_excluded_count = 0;
static int helper_max_depth = 1;
// The depth of the main thread's running iteration.
static std::atomic<int> main_depth{1};

// A helper's thread: waits for rounds and works on those it takes part in.
static void helper_thread(void* record) {
    Worker& w = *static_cast<Worker*>(record);
    unsigned& seen = rounds_seen[w.id - 1];
    lock_take(pool_lock);
    for (;;) {
        while (seen == round_number && w.id <= threads_kept) condition_wait(pool_wake, pool_lock);
        if (w.id > threads_kept) break;
        seen = round_number;
        if (w.id > round_parts) continue;
        void (*job)(Worker&) = round_job;
        lock_give(pool_lock);
        job(w);
        lock_take(pool_lock);
        if (--round_busy == 0) condition_wake_all(pool_idle);
    }
    lock_give(pool_lock);
}

// Hands job to helpers 1 to parts; the last round is over.
static void round_start(void (*job)(Worker& w), int parts) {
    lock_take(pool_lock);
    round_job = job;
    round_parts = parts;
    round_busy = parts;
    ++round_number;
    lock_give(pool_lock);
    if (parts) condition_wake_all(pool_wake);
}

void helpers_wait() {
    lock_take(pool_lock);
    while (round_busy) condition_wait(pool_idle, pool_lock);
    lock_give(pool_lock);
}

// Ends the threads of the helpers from keep + 1 on and waits for them.
static void threads_end_beyond(int keep) {
    if (threads_alive <= keep) return;
    lock_take(pool_lock);
    threads_kept = keep;
    lock_give(pool_lock);
    condition_wake_all(pool_wake);
    while (threads_alive > keep) thread_join(helper_threads[--threads_alive]);
}

int threads_resize(int count) {
    count = count < 1 ? 1 : count > MAX_THREADS ? MAX_THREADS : count;
    helpers_wait();
    helpers_running = 0;  // the last search's counts go with its records
    threads_end_beyond(count - 1);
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
    // the new threads wait from the round now under way; a thread the
    // system refuses leaves the searches to those started
    lock_take(pool_lock);
    threads_kept = helpers_made;
    lock_give(pool_lock);
    while (threads_alive < helpers_made) {
        rounds_seen[threads_alive] = round_number;
        if (!thread_start(helper_threads[threads_alive], helper_thread, helpers[threads_alive])) break;
        ++threads_alive;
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

// A helper's search: the main thread's deepening without its output.
// Odd helpers search a ply deeper than the even ones, so that the threads do
// not all search the same depth in step: a helper that finishes a depth the
// main thread is still on has stored the answers that the main thread's
// remaining moves then find in the table. One that has fallen behind the
// main thread skips to its depth: the entries of a shallower search seldom
// help it. A helper stops deepening where the main thread would, at the
// depth cap or when the root is settled. A helper woken after the search
// has stopped returns at once.
static void helper_search(Worker& w) {
    worker_reset(w, helper_root);
    for (int i = 0; i < helper_excluded_count; ++i) w.root_excluded[i] = helper_excluded[i];
    w.root_excluded_count = helper_excluded_count;
    for (int depth = 1 + (w.id & 1); !stopped() && depth <= helper_max_depth; ++depth) {
        int ahead = main_depth.load(std::memory_order_relaxed) + (w.id & 1);
        if (depth < ahead) depth = ahead < helper_max_depth ? ahead : helper_max_depth;
        w.root_settled = false;
        search(w, -INF, INF, depth, 0, true, w.stack);
        if (!stopped() && w.root_settled) break;
    }
    w.nodes_published.store(w.nodes, std::memory_order_relaxed);
}

int helpers_ready(const Board& root, int threads, int max_depth, const Move* excluded, int excluded_count) {
    helpers_wait();
    int with_record = threads - 1 < helpers_made ? threads - 1 : helpers_made;
    if (with_record < 0) with_record = 0;
    helpers_running = with_record < threads_alive ? with_record : threads_alive;
    copy_board(helper_root, root);
    helper_max_depth = max_depth;
    helper_excluded_count = excluded_count;
    for (int i = 0; i < excluded_count; ++i) helper_excluded[i] = excluded[i];
    // each helper resets its own record once woken, in parallel; until then
    // its count must not be the last search's
    for (int k = 0; k < helpers_running; ++k) helpers[k]->nodes_published.store(0, std::memory_order_relaxed);
    return with_record - helpers_running;
}

void helpers_wake(int depth) {
    if (!helpers_running) return;
    main_depth.store(depth, std::memory_order_relaxed);
    search_asks_direct(true);
    round_start(helper_search, helpers_running);
}

void helpers_stop() {
    if (!helpers_running) return;
    search_stop = true;
    search_asks_direct(false);
}

// A job shared among threads: its function and argument, and the parts.
static void (*share_job)(int part, int parts, void* arg) = nullptr;
static void* share_arg = nullptr;
static int share_parts = 1;

static void share_round(Worker& w) { share_job(w.id, share_parts, share_arg); }

// A part for a thread started for the job alone.
struct SharedPart {
    Thread thread;
    int part;
};
static void share_part(void* record) {
    share_job(static_cast<SharedPart*>(record)->part, share_parts, share_arg);
}

void threads_share(void (*job)(int part, int parts, void* arg), void* arg, int parts) {
    helpers_wait();
    parts = parts < 1 ? 1 : parts > MAX_THREADS ? MAX_THREADS : parts;
    int on_helpers = parts - 1 < threads_alive ? parts - 1 : threads_alive;
    share_job = job;
    share_arg = arg;
    share_parts = parts;
    round_start(share_round, on_helpers);
    static SharedPart extra[MAX_THREADS];
    int started = 0, more = parts - 1 - on_helpers;
    for (; started < more; ++started) {
        extra[started].part = on_helpers + 1 + started;
        if (!thread_start(extra[started].thread, share_part, &extra[started])) break;
    }
    job(0, parts, arg);
    for (int k = started; k < more; ++k) job(on_helpers + 1 + k, parts, arg);
    for (int k = 0; k < started; ++k) thread_join(extra[k].thread);
    helpers_wait();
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
