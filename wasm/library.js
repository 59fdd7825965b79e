// The module's side of platform/message_input.cpp: the input queue itself
// lives in wasm/pre.js (korvaleInput), these hand it to the C++ code.
mergeInto(LibraryManager.library, {
  korvale_input_take: function (buffer, size) {
    return korvaleInput.take(HEAPU8, buffer, size);
  },
  korvale_input_peek: function () {
    return korvaleInput.peek();
  },
  // Sleeps (the stack unwound by Asyncify) until a line or the end arrives.
  korvale_input_wait: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      korvaleInput.whenInput(wakeUp);
    });
  },
  // Sleeps until the event loop has delivered what was waiting.
  korvale_event_turn: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      korvaleInput.afterTurn(wakeUp);
    });
  },
});
