// The little the engine needs from the operating system.
#pragma once

#include <cstdint>

// Milliseconds since the first call; steady, never goes back.
int32_t now_ms();
// True when a line, or the end of input, is waiting on standard input
// (already buffered by stdio, or readable without blocking). Never blocks.
bool input_pending();
