// Search limits and the checks that end a search. Every 512 nodes each
// search thread publishes its count and tests the node and time limits; the
// main thread also takes what the input has asked of the search since its
// last check (a stop, a clock started by ponderhit). While helpers search,
// the main thread may wait long for the processor, so the input's requests
// then act on the search at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/worker.h"

// The nodes between two checks of a search thread: what a limit can be
// overrun by, and what a thread waits at most before it sees a request.
constexpr uint64_t CHECK_NODES = 512;

// Ends the current search, on every thread: set by the limits and the
// requests, and by the main thread when it is done. The threads need only
// see it soon, not in any order with other writes: the searches read it
// relaxed.
extern std::atomic<bool> search_stop;
inline bool stopped() { return search_stop.load(std::memory_order_relaxed); }
// Set before a search starts, for all of it, except that a ponderhit gives
// the time limit a value while the threads read it.
extern uint64_t node_limit;              // 0 = none; counts every thread's nodes
extern std::atomic<int32_t> time_limit;  // milliseconds, 0 = none
extern int32_t start_time;

// The time limit (counted, like every limit, from the search's start) that
// leaves a search elapsed milliseconds old budget milliseconds more: a
// budget of 0 stays no limit, a negative one still stops at once.
int32_t limit_from(int32_t elapsed, int32_t budget);

// What the input asks of the running search, from any thread: to stop, and
// to go on under a clock of budget milliseconds from the moment at_ms (a
// ponderhit).
void search_ask_stop();
void search_ask_clock(int32_t at_ms, int32_t budget);
// Forgets the requests of earlier searches; before a search starts.
void search_asks_clear();
// on: the requests act at once, as they come (helpers search); off: they
// wait for the main thread's next check, as on one thread. Off at first.
void search_asks_direct(bool on);

// Called at every search thread's check while set (nullptr: never), after
// the limits: lets a thread that has a processor take the input that has
// come, for when the thread that reads it may wait long for one.
extern void (*search_input_check)();

// The check count_node makes every CHECK_NODES nodes.
void stop_test(Worker& w);

// Entered by every node of both searches.
inline void count_node(Worker& w) {
    if (++w.nodes % CHECK_NODES == 0) stop_test(w);
}
