// Search limits and the input poll: every 512 nodes a search thread tests
// the node budget, and the main thread the time budget and the commands
// that have arrived.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/worker.h"

// Ends the current search, on every thread: set by stop, the limits and the
// end of input, and by the main thread when it is done. The threads need
// only see it soon, not in any order with other writes: the searches read it
// relaxed.
extern std::atomic<bool> search_stop;
inline bool stopped() { return search_stop.load(std::memory_order_relaxed); }
// Set before a search starts, for all of it: the node limit for every
// thread, the rest for the main thread alone.
extern uint64_t node_limit;  // 0 = none; counts every thread's nodes
extern int32_t time_limit;   // milliseconds, 0 = none
extern int32_t start_time;
extern bool quit_pending;  // quit or end of input read during a search

// Runs one pending command line; false when input ended or the line asked to
// quit. The front end installs its command step here at start-up, so the
// search never depends on the front end.
using LineHandler = bool (*)();
extern LineHandler poll_line_handler;
// Off while the benchmark runs: its node counts must not depend on input.
extern bool input_polling;

// The check count_node makes every 512 nodes. Every thread publishes its
// count and stops the search at the node limit (all threads' nodes); the
// main thread otherwise stops it when the time is up, else runs every
// command line already waiting.
void stop_test(Worker& w);
// The check of the time and of the input (stop_test's last two).
void poll_input();

// Entered by every node of both searches.
inline void count_node(Worker& w) {
    if (++w.nodes % 512 == 0) stop_test(w);
}
