#include "search/limits.h"

#include "platform/platform.h"
#include "search/threads.h"

std::atomic<bool> search_stop{false};
uint64_t node_limit = 0;
std::atomic<int32_t> time_limit{0};
int32_t start_time = 0;
void (*search_input_check)() = nullptr;

// The requests not yet carried out, under asks_lock; asks_pending tells the
// main thread's check, without the lock, that there is one.
static Lock asks_lock;
static bool asks_direct = false;
static bool stop_asked = false;
static bool clock_asked = false;
static int32_t clock_at = 0, clock_budget = 0;
static std::atomic<bool> asks_pending{false};

int32_t limit_from(int32_t elapsed, int32_t budget) {
    if (budget <= 0) return budget;
    int64_t limit = int64_t(elapsed) + budget;
    return int32_t(limit > INT32_MAX ? INT32_MAX : limit);
}

// Carries out the requests; under asks_lock.
static void asks_apply() {
    if (stop_asked) search_stop = true;
    if (clock_asked) {
        // a ponderhit taken before the search began counts from its start
        int32_t elapsed = clock_at - start_time;
        time_limit.store(limit_from(elapsed > 0 ? elapsed : 0, clock_budget), std::memory_order_relaxed);
        clock_asked = false;
    }
    asks_pending.store(false, std::memory_order_relaxed);
}

// Carries out a request just recorded, now or at the main thread's next check.
static void ask() {
    if (asks_direct) asks_apply();
    else asks_pending.store(true, std::memory_order_relaxed);
}

void search_ask_stop() {
    lock_take(asks_lock);
    stop_asked = true;
    ask();
    lock_give(asks_lock);
}

void search_ask_clock(int32_t at_ms, int32_t budget) {
    lock_take(asks_lock);
    clock_asked = true;
    clock_at = at_ms;
    clock_budget = budget;
    ask();
    lock_give(asks_lock);
}

void search_asks_clear() {
    lock_take(asks_lock);
    stop_asked = clock_asked = asks_direct = false;
    asks_pending.store(false, std::memory_order_relaxed);
    lock_give(asks_lock);
}

void search_asks_direct(bool on) {
    lock_take(asks_lock);
    asks_direct = on;
    if (on) asks_apply();
    lock_give(asks_lock);
}

static bool time_is_up() {
    int32_t limit = time_limit.load(std::memory_order_relaxed);
    return limit && now_ms() - start_time >= limit;
}

void stop_test(Worker& w) {
    w.nodes_published.store(w.nodes, std::memory_order_relaxed);
    if (w.id == 0) {
        if (node_limit && nodes_total(w) >= node_limit) search_stop = true;
        else if (time_is_up()) search_stop = true;
        else if (asks_pending.load(std::memory_order_relaxed)) {
            lock_take(asks_lock);
            asks_apply();
            lock_give(asks_lock);
        }
    } else if ((node_limit && published_nodes_reach(node_limit)) || time_is_up()) {
        // every thread tests the limits: the main thread may wait for the
        // processor far longer than a limit allows
        search_stop = true;
    }
    if (search_input_check) search_input_check();
}
