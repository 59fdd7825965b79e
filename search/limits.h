// Search limits and the input poll: a single-threaded search notices its
// node and time budget, and commands that arrive, every 512 nodes.
#pragma once

#include <cstdint>

extern uint64_t node_count;
extern bool search_stop;
extern uint64_t node_limit;  // 0 = none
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

// The check count_node makes every 512 nodes: sets search_stop when the time
// is up, else runs every command line already waiting.
void poll_input();

// Entered by every node of both searches.
inline void count_node() {
    if (++node_count % 512 != 0) return;
    if (node_limit && node_count >= node_limit) search_stop = true;
    else poll_input();
}
