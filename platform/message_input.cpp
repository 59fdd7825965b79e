// The WebAssembly build's input: platform.h's input_wait, input_read and
// input_waiting over the messages from the page (or from Node's standard
// input), which wait in the JavaScript glue (wasm/pre.js) until the engine
// reads them. They reach the module's main thread alone, and only when its
// code has returned to the event loop: it reads them as it waits for them,
// and at its search's checks, which give the event loop a turn now and then
// (uci/input.cpp).
#include <cstddef>
#include <cstdint>

#include <emscripten/threading.h>

#include "platform/platform.h"

// How long a search may run without a turn for the event loop: short enough
// that stop and isready are served within a few milliseconds, long enough
// that the turns (an unwinding and a rewinding of the search's stack each)
// cost almost nothing.
constexpr int32_t TURN_MS = 4;

// Provided by wasm/library.js.
extern "C" {
// Copies up to size bytes of what is waiting into buffer; the count, -1
// once the input has ended and all of it has been taken.
long korvale_input_take(char* buffer, size_t size);
// The next byte waiting, left waiting; -1 when none is there yet, -2 once the input has ended.
int korvale_input_peek();
// Returns once a byte is waiting or the input has ended (the module sleeps meanwhile).
void korvale_input_wait();
// Returns after the event loop has had a turn.
void korvale_event_turn();
}

// The threaded build's other threads only search.
static bool owns_input() { return emscripten_is_main_runtime_thread(); }

void input_wait() {
    if (owns_input() && korvale_input_peek() == -1) korvale_input_wait();
}

long input_read(char* buffer, size_t size) {
    if (!owns_input()) return 0;
    return korvale_input_take(buffer, size);
}

bool input_waiting() {
    if (!owns_input()) return false;
    // a search's checks come every 512 nodes; the turn at most every TURN_MS
    static int32_t last_turn = 0;
    int32_t now = now_ms();
    if (now - last_turn >= TURN_MS) {
        korvale_event_turn();
        last_turn = now_ms();
    }
    return korvale_input_peek() != -1;
}
