#include "platform/platform.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

int32_t now_ms() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point origin = clock::now();
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - origin).count());
}

// Characters stdio has read from standard input but not handed out yet.
static bool stdio_holds_input() {
#if defined(__GLIBC__)
    return stdin->_IO_read_ptr < stdin->_IO_read_end;
#elif defined(_WIN32) && defined(_UCRT)
    return false;  // standard input is unbuffered, so nothing is held back
#elif defined(_WIN32)
    return stdin->_cnt > 0;
#else
    return false;
#endif
}

#ifdef _WIN32
bool input_pending() {
    static bool initialised = false, is_pipe = false;
    static HANDLE handle;
    if (stdio_holds_input()) return true;
    if (!initialised) {
        initialised = true;
        handle = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode;
        is_pipe = !GetConsoleMode(handle, &mode);
    }
    if (is_pipe) {
        DWORD available;
        // a failing query (broken pipe) counts as pending: the read then sees the end
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
        return available > 0;
    }
    return _kbhit() != 0;
}
#else
bool input_pending() {
    if (stdio_holds_input()) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // an error or a hang-up counts as pending: the read then sees the end of input
    int r = poll(&p, 1, 0);
    return r != 0;
}
#endif
