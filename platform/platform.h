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
// Standard input, read in pieces by whichever thread holds the engine's
// lock for it (uci/input.cpp).
//
// Waits until standard input holds something to read, or has ended; where
// the read itself waits (Windows), returns at once.
void input_wait();
// Reads up to size bytes of what standard input holds into buffer, and
// returns the count: where input_wait waits, without waiting, 0 when
// nothing has come. -1 at the end of input or on an error.
long input_read(char* buffer, size_t size);
// Whether standard input holds something not yet read, or has ended, asked
// without waiting; always false where the system cannot tell (Windows,
// whose pipes do not answer under wine).
bool input_waiting();
// The processors this process may run on.
int processor_count();

// Writes length characters of text and a line end to standard output with
// one call to the system, past stdio and its lock: for a thread that must
// answer at once although a thread that holds that lock may be waiting for
// the processor. It cannot cut into another thread's line as long as each
// of those is written with one call too (one printf, or fputs).
void output_line(const char* text, size_t length);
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

// Threads, locks and condition variables: the searches' helpers and the
// thread that reads the input. Windows' own calls there (its C++ threads may
// be missing, as with mingw-w64's win32 thread model), POSIX threads
// elsewhere.
//
// A thread runs run(arg). The record must stay where it is until
// thread_join. Each gets THREAD_STACK bytes of stack.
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
// Lets the thread run on unwatched: nothing waits for it, and the system
// releases it when it returns (or with the process).
void thread_detach(Thread& t);
// Asks the system to run the calling thread as soon as it wakes, ahead of
// threads that compute: for a thread that nearly always waits (the one that
// reads the input), so that it answers at once even with every processor
// busy. Where the system offers no such thing, nothing changes.
void thread_favour_wakeup();

// A lock, ready as soon as it is defined (a global is ready before any
// code runs); never copied. Windows' slim lock and condition variable are
// one pointer each, all zero when fresh.
struct Lock {
#ifdef _WIN32
    void* slim = nullptr;
#else
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
#endif
};
// A condition variable, ready like a Lock. A waiter tests its condition in
// a loop: it can wake without a signal.
struct Condition {
#ifdef _WIN32
    void* slim = nullptr;
#else
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
#endif
};
// Takes l, waiting while another thread holds it.
void lock_take(Lock& l);
// Takes l if no thread holds it; false, without waiting, otherwise.
bool lock_try(Lock& l);
// Gives back l, which the calling thread holds.
void lock_give(Lock& l);
// Gives l back, waits for a wake_all of c, and takes l again.
void condition_wait(Condition& c, Lock& l);
// Wakes every thread waiting on c.
void condition_wake_all(Condition& c);
