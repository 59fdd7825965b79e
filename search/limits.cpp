#include "search/limits.h"

#include "platform/platform.h"
#include "search/threads.h"

std::atomic<bool> search_stop{false};
uint64_t node_limit = 0;
int32_t time_limit = 0;
int32_t start_time = 0;
bool quit_pending = false;
LineHandler poll_line_handler = nullptr;
bool input_polling = true;

void stop_test(Worker& w) {
    w.nodes_published.store(w.nodes, std::memory_order_relaxed);
    if (w.id == 0) {
        if (node_limit && nodes_total(w) >= node_limit) search_stop = true;
        else poll_input();
    } else if (node_limit && published_nodes_reach(node_limit)) {
        // the clock and the input are the main thread's alone; the node
        // limit every thread tests, so that none runs far past it
        search_stop = true;
    }
}

void poll_input() {
    if (time_limit && now_ms() - start_time >= time_limit) {
        search_stop = true;
        return;
    }
    if (stopped() || !input_polling || !poll_line_handler) return;
    // run every line that is already waiting, so isready and stop sent
    // together are both served now
    while (input_pending()) {
        if (!poll_line_handler()) search_stop = quit_pending = true;
        if (stopped()) return;
    }
}
