#include "platform/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
// the slim locks and condition variables came with Vista
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

int32_t now_ms() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point origin = clock::now();
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - origin).count());
}

#ifdef _WIN32
void input_wait() {}

long input_read(char* buffer, size_t size) {
    // the C library's text mode turns CR LF into LF, as stdio does
    int n = _read(0, buffer, unsigned(size < 65536 ? size : 65536));
    return n > 0 ? n : -1;
}

bool input_waiting() { return false; }

int processor_count() {
    DWORD_PTR process, system;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !process) return 1;
    int count = 0;
    for (; process; process &= process - 1) ++count;
    return count;
}
#else
#ifndef __EMSCRIPTEN__  // the WebAssembly build reads messages: platform/message_input.cpp
void input_wait() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

bool input_waiting() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // an error or a hang-up counts: the read then sees the end of input
    int r = poll(&p, 1, 0);
    return r > 0 || (r < 0 && errno != EINTR);
}

long input_read(char* buffer, size_t size) {
    if (!input_waiting()) return 0;
    // no more than is there, so that the read cannot wait; a count of 0 with
    // something to read is the end of input, which a read of 1 then sees
    int available = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &available) != 0 || available < 1) available = 1;
    ssize_t n;
    do n = read(STDIN_FILENO, buffer, size < size_t(available) ? size : size_t(available));
    while (n < 0 && errno == EINTR);
    return n > 0 ? long(n) : -1;
}
#endif

int processor_count() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}
#endif

#ifdef _WIN32
// The C library writes a line end as CR LF on Windows; so does this. A line
// too long for the buffer goes out in two calls.
void output_line(const char* text, size_t length) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char line[512];
    DWORD written;
    if (length + 2 <= sizeof line) {
        std::memcpy(line, text, length);
        std::memcpy(line + length, "\r\n", 2);
        WriteFile(out, line, DWORD(length + 2), &written, nullptr);
        return;
    }
    WriteFile(out, text, DWORD(length), &written, nullptr);
    WriteFile(out, "\r\n", 2, &written, nullptr);
}
#else
void output_line(const char* text, size_t length) {
    iovec parts[2] = {{const_cast<char*>(text), length}, {const_cast<char*>("\n"), 1}};
    // a failed write is the interface gone, which the signal below handles
    ssize_t written = writev(STDOUT_FILENO, parts, 2);
    (void)written;
}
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

void thread_detach(Thread& t) {
    CloseHandle(t.handle);
    t.handle = nullptr;
}

// A thread above normal priority runs whenever it is ready; one that
// waits nearly always takes nothing from the others.
void thread_favour_wakeup() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL); }

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "a slim lock and a condition variable are one pointer each");
static SRWLOCK* slim_lock(Lock& l) { return reinterpret_cast<SRWLOCK*>(&l.slim); }
static CONDITION_VARIABLE* slim_condition(Condition& c) {
    return reinterpret_cast<CONDITION_VARIABLE*>(&c.slim);
}

void lock_take(Lock& l) { AcquireSRWLockExclusive(slim_lock(l)); }
bool lock_try(Lock& l) { return TryAcquireSRWLockExclusive(slim_lock(l)) != 0; }
void lock_give(Lock& l) { ReleaseSRWLockExclusive(slim_lock(l)); }
void condition_wait(Condition& c, Lock& l) {
    SleepConditionVariableSRW(slim_condition(c), slim_lock(l), INFINITE, 0);
}
void condition_wake_all(Condition& c) { WakeAllConditionVariable(slim_condition(c)); }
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
void thread_detach(Thread& t) { pthread_detach(t.handle); }

#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
// The record of sched_setattr(2) as its manual gives it, in its first
// version; the system takes any version by its size.
struct SchedAttributes {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
};
static_assert(sizeof(SchedAttributes) == 48, "the first version of the record");

// Linux schedules a thread that wakes by its slice: one asked for a slice
// of 0.1 ms (the shortest) is run before the computing threads' turns come
// round, and wakes to preempt them. Its policy and nice value stay. Older
// systems ignore the slice, which they do not know.
void thread_favour_wakeup() {
    SchedAttributes a{};
    if (syscall(SYS_sched_getattr, 0, &a, sizeof a, 0) != 0) return;
    a.size = sizeof a;
    a.runtime = 100000;
    syscall(SYS_sched_setattr, 0, &a, 0);
}
#else
void thread_favour_wakeup() {}
#endif

void lock_take(Lock& l) { pthread_mutex_lock(&l.mutex); }
bool lock_try(Lock& l) { return pthread_mutex_trylock(&l.mutex) == 0; }
void lock_give(Lock& l) { pthread_mutex_unlock(&l.mutex); }
void condition_wait(Condition& c, Lock& l) { pthread_cond_wait(&c.cond, &l.mutex); }
void condition_wake_all(Condition& c) { pthread_cond_broadcast(&c.cond); }
#endif
