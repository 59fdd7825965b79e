#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

int32_t now_ms() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point origin = clock::now();
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - origin).count());
}

#ifndef __EMSCRIPTEN__  // the WebAssembly build reads messages: platform/message_input.cpp
// Characters stdio has read from standard input but not handed out yet.
// main makes standard input unbuffered, so this is at most a character put
// back; the test stays so that a buffered stdin would not hide a line.
static bool stdio_holds_input() {
#if defined(__GLIBC__)
    return stdin->_IO_read_ptr < stdin->_IO_read_end;
#elif defined(_WIN32) && (defined(_UCRT) || defined(_MSC_VER))
    return false;  // the universal CRT keeps FILE opaque; unbuffered, it holds nothing
#elif defined(_WIN32)
    return stdin->_cnt > 0;  // msvcrt.dll, which mingw-w64 targets by default
#else
    return false;
#endif
}

#ifdef _WIN32
// On a console one key press starts the line read, which then waits for
// Enter. Whatever fails GetConsoleMode (a pipe, a file, the NUL device, no
// handle at all) is asked with PeekNamedPipe; only a pipe answers, and a
// failure counts as pending: a file has its next line or its end ready, and
// a broken or missing handle reads as the end of input.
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
#endif

#ifdef _WIN32
void exit_when_output_closed() {}  // no SIGPIPE: the write fails and sets the stream's error
#else
static void output_closed(int) { _exit(1); }

void exit_when_output_closed() {
    // a handler rather than the default action, so the status is 1 and not a
    // signal, and so it holds even when the parent left SIGPIPE ignored
    signal(SIGPIPE, output_closed);
}
#endif

#ifdef _WIN32
void* table_alloc(size_t bytes) { return std::malloc(bytes); }
void table_free(void* block) { std::free(block); }
#else
void* table_alloc(size_t bytes) {
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    if (bytes < HUGE_PAGE) return std::malloc(bytes);
    size_t rounded = (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(HUGE_PAGE, rounded);
#ifdef MADV_HUGEPAGE
    if (block) madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}
void table_free(void* block) { std::free(block); }
#endif

#ifdef _WIN32
static DWORD WINAPI thread_entry(LPVOID record) {
    Thread* t = static_cast<Thread*>(record);
    t->run(t->arg);
    return 0;
}

bool thread_start(Thread& t, void (*run)(void*), void* arg) {
    t.run = run;
    t.arg = arg;
    // the size reserves address space; pages are committed as the stack grows
    t.handle =
        CreateThread(nullptr, THREAD_STACK, thread_entry, &t, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    return t.handle != nullptr;
}

void thread_join(Thread& t) {
    WaitForSingleObject(t.handle, INFINITE);
    CloseHandle(t.handle);
    t.handle = nullptr;
}
#else
static void* thread_entry(void* record) {
    Thread* t = static_cast<Thread*>(record);
    t->run(t->arg);
    return nullptr;
}

bool thread_start(Thread& t, void (*run)(void*), void* arg) {
    t.run = run;
    t.arg = arg;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, THREAD_STACK);
    bool started = pthread_create(&t.handle, &attributes, thread_entry, &t) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

void thread_join(Thread& t) { pthread_join(t.handle, nullptr); }
#endif
