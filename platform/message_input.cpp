#include "platform/message_input.h"

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

// How long a search may run without a turn for the event loop: short enough
// that stop and isready are served within a few milliseconds, long enough
// that the turns (an unwinding and a rewinding of the search's stack each)
// cost almost nothing.
constexpr int32_t TURN_MS = 4;

// Provided by wasm/library.js.
extern "C" {
// The next byte waiting, taken; -1 when none is there yet, -2 once the input has ended.
int korvale_input_byte();
// The same, left waiting.
int korvale_input_peek();
// Returns once a byte is waiting or the input has ended (the module sleeps meanwhile).
void korvale_input_wait();
// Returns after the event loop has had a turn.
void korvale_event_turn();
}

int message_getc() {
    for (;;) {
        int c = korvale_input_byte();
        if (c >= 0) return c;
        if (c == -2) return EOF;
        korvale_input_wait();
    }
}

bool input_pending() {
    // the poll runs every 512 nodes; the turn comes at most every TURN_MS
    static int32_t last_turn = 0;
    int32_t now = now_ms();
    if (now - last_turn >= TURN_MS) {
        korvale_event_turn();
        last_turn = now_ms();
    }
    return korvale_input_peek() != -1;
}
