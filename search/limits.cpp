#include "search/limits.h"

#include "platform/platform.h"

uint64_t node_count = 0;
bool search_stop = false;
uint64_t node_limit = 0;
int32_t time_limit = 0;
int32_t start_time = 0;
bool quit_pending = false;
LineHandler poll_line_handler = nullptr;
bool input_polling = true;

void poll_input() {
    if (time_limit && now_ms() - start_time >= time_limit) {
        search_stop = true;
        return;
    }
    if (search_stop || !input_polling || !poll_line_handler) return;
    // run every line that is already waiting, so isready and stop sent
    // together are both served now
    while (input_pending()) {
        if (!poll_line_handler()) search_stop = quit_pending = true;
        if (search_stop) return;
    }
}
