// The little the engine needs from the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef _WIN32
#include <pthread.h>
#endif

// Starts loading the cache line that holds p, for a read soon. An asm
// statement where the compiler takes one: GCC counts its prefetch builtin as
// no effect at all, so a helper holding nothing but the builtin and loads
// is taken as pure, and calls to it are dropped as unused.
inline void prefetch_line(const void* p) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Milliseconds since the first call; steady, never goes back.
int32_t now_ms();
// True when a line, or the end of input, is waiting on standard input
// (already buffered by stdio, or readable without blocking). Never blocks.
bool input_pending();
// From here on, a write to standard output that finds no reader (the
// interface went away) ends the program at once with status 1, also in the
// middle of a search. Where writes just fail instead (Windows), the command
// loop notices the stream's error after the command.
void exit_when_output_closed();
// A block for a large table, aligned and, where the system offers it,
// backed by huge pages so that random probes do not miss the TLB; nullptr
// when the memory cannot be had. Contents are undefined.
void* table_alloc(size_t bytes);
// Gives back a block from table_alloc; nullptr is ignored.
void table_free(void* block);

// A thread that runs run(arg): the searches' helpers. The record must stay
// where it is until thread_join. Windows' own calls there (its C++ threads
// may be missing, as with mingw-w64's win32 thread model), POSIX threads
// elsewhere. Each gets THREAD_STACK bytes of stack.
struct Thread {
    void (*run)(void*);
    void* arg;
#ifdef _WIN32
    void* handle;
#else
    pthread_t handle;
#endif
};
// A search line nests a frame of each search per ply, with its move list:
// far less than this, which leaves room for a debug or sanitized build.
constexpr size_t THREAD_STACK = size_t(8) << 20;
// Starts the thread; false, with nothing started, when the system refuses.
bool thread_start(Thread& t, void (*run)(void*), void* arg);
// Waits until the thread has returned from run, and releases it.
void thread_join(Thread& t);
