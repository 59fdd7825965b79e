// The WebAssembly build's input: command lines arrive as messages from the
// page (or from Node's standard input) and wait in the JavaScript glue
// (wasm/library.js) until the engine reads them. The module has one thread,
// so a search gives the event loop a turn now and then at its input checks,
// for the messages to come in at all.
#pragma once

// The next byte of the input, waiting for one while none is there; EOF once
// the input has ended. Every message arrives as whole lines, so a search's
// poll that found a line pending never waits here.
int message_getc();
