/*
 * Runs a program as a child process with its input and output on descriptors held here, and lets a
 * test talk to it line by line under time limits. Both start functions go through
 * start_with_input, which fills the EngineProcess that the later calls share. Output flows from
 * read_more into pending, and take_line cuts lines from it for the callers. The struct has no
 * destructor, so a session must be ended by engine_kill or by steps like those in engine_run.
 */
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/emulator.h"

// The monotonic clock keeps deadlines right when the system time is changed; 2 s and 345678901 ns
// give 2345.
static long long now_ms_since_boot() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Starts program reading stdin_fd, under the build's emulator if it has
// one; the child's copy of every other descriptor of ours is closed by the
// exec or below.
static bool start_with_input(EngineProcess& e, const std::string& program,
                             const std::vector<std::string>& args, int stdin_fd, int parent_end) {
    int out[2];
    if (pipe(out)) return false;
    // The array points into program and args without copying, and is built before the fork so that
    // the child has nothing to allocate.
    std::vector<char*> argv;
    for (const char* const* w = EMULATOR_WORDS; *w; ++w) argv.push_back(const_cast<char*>(*w));
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        dup2(stdin_fd, 0);
        dup2(out[1], 1);
        close(stdin_fd);
        // A child that kept the write end of its own input would never see that input end.
        if (parent_end >= 0) close(parent_end);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());  // the emulator may be named without a path
        // Reached only when the exec fails: the start still counts as a success, and 127 turns up
        // later as the exit status. _exit skips the exit handlers and buffered output inherited
        // from the test process.
        _exit(127);
    }
    // On success stdin_fd is used up here, while on failure it stays open for the caller to close.
    // With out[1] left open, reading would never reach the end of output.
    close(stdin_fd);
    close(out[1]);
    // the engine of a later test must not inherit this one's pipes
    fcntl(out[0], F_SETFD, FD_CLOEXEC);
    if (parent_end >= 0) fcntl(parent_end, F_SETFD, FD_CLOEXEC);
    e.pid = pid;
    e.to_engine = parent_end;
    e.from_engine = out[0];
    e.pending.clear();
    return true;
}

bool engine_start(EngineProcess& e, const std::string& program, const std::vector<std::string>& args,
                  const std::string& waiting) {
    // Without this, writing to an engine that has ended would kill the test process; now the write
    // fails and engine_send returns false.
    signal(SIGPIPE, SIG_IGN);
    int in[2];
    if (pipe(in)) return false;
    EngineProcess writer;
    writer.to_engine = in[1];
    // Nothing reads the pipe until the fork, so a text larger than its capacity would block here
    // for good.
    if (engine_send(writer, waiting) && start_with_input(e, program, args, in[0], in[1])) return true;
    close(in[0]);
    close(in[1]);
    return false;
}

bool engine_start_from_file(EngineProcess& e, const std::string& program, const std::string& stdin_path,
                            const std::vector<std::string>& args) {
    signal(SIGPIPE, SIG_IGN);
    int fd = open(stdin_path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    if (start_with_input(e, program, args, fd, -1)) return true;
    close(fd);
    return false;
}

bool engine_send(EngineProcess& e, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(e.to_engine, text.data() + done, text.size() - done);
        // A signal may interrupt the write before anything is sent, which is no failure; a partial
        // write resumes at done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void engine_close_input(EngineProcess& e) {
    if (e.to_engine >= 0) close(e.to_engine);
    e.to_engine = -1;
}

// Reads whatever arrives within the time left; false at end of output or timeout.
static bool read_more(EngineProcess& e, long long deadline) {
    long long left = deadline - now_ms_since_boot();
    if (left <= 0 || e.from_engine < 0) return false;
    pollfd p{e.from_engine, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) return false;
    char buf[65536];
    ssize_t n = read(e.from_engine, buf, sizeof buf);
    if (n <= 0) {
        close(e.from_engine);
        e.from_engine = -1;
        return false;
    }
    e.pending.append(buf, size_t(n));
    return true;
}

static bool take_line(EngineProcess& e, std::string& line) {
    size_t nl = e.pending.find('\n');
    if (nl == std::string::npos) return false;
    line = e.pending.substr(0, nl);
    e.pending.erase(0, nl + 1);
    return true;
}

// Lines already in pending are tried before the clock is looked at, and those after the accepted
// one stay there for the next call.
bool engine_wait_until(EngineProcess& e, const std::function<bool(const std::string&)>& done, int timeout_ms,
                       std::vector<std::string>* seen) {
    long long deadline = now_ms_since_boot() + timeout_ms;
    for (;;) {
        std::string line;
        while (take_line(e, line)) {
            if (seen) seen->push_back(line);
            if (done(line)) return true;
        }
        if (!read_more(e, deadline)) return false;
    }
}

std::string engine_wait_for(EngineProcess& e, const std::string& prefix, int timeout_ms,
                            std::vector<std::string>* seen) {
    std::string found;
    auto starts = [&](const std::string& line) {
        if (line.compare(0, prefix.size(), prefix) != 0) return false;
        found = line;
        return true;
    };
    return engine_wait_until(e, starts, timeout_ms, seen) ? found : "";
}

std::vector<std::string> engine_read_all(EngineProcess& e, int timeout_ms) {
    long long deadline = now_ms_since_boot() + timeout_ms;
    while (read_more(e, deadline)) {
    }
    std::vector<std::string> lines;
    std::string line;
    while (take_line(e, line)) lines.push_back(line);
    // Text after the last newline counts as a line too, whether the output ended or time ran out.
    if (!e.pending.empty()) lines.push_back(e.pending);
    e.pending.clear();
    return lines;
}

int engine_wait_exit(EngineProcess& e, int timeout_ms) {
    long long deadline = now_ms_since_boot() + timeout_ms;
    for (;;) {
        int status;
        int r = waitpid(e.pid, &status, WNOHANG);
        if (r == e.pid) {
            // Once reaped, the pid may be given to another process, so engine_kill must not find
            // it here.
            e.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (now_ms_since_boot() > deadline) {
            kill(e.pid, SIGKILL);
            waitpid(e.pid, &status, 0);
            e.pid = -1;
            return -1;
        }
        usleep(2000);
    }
}

void engine_kill(EngineProcess& e) {
    engine_close_input(e);
    // The test matters, since kill with pid -1 would signal every process it may reach.
    if (e.pid > 0) {
        kill(e.pid, SIGKILL);
        int status;
        waitpid(e.pid, &status, 0);
        e.pid = -1;
    }
    if (e.from_engine >= 0) close(e.from_engine);
    e.from_engine = -1;
    e.pending.clear();
}

EngineRun engine_run(const std::string& program, const std::string& input, int timeout_ms,
                     const std::vector<std::string>& args) {
    EngineProcess e;
    EngineRun run{{}, -1};
    if (!engine_start(e, program, args)) return run;
    engine_send(e, input);
    // An engine that reads to the end of its input finishes only after this close, so it comes
    // before the reading.
    engine_close_input(e);
    run.lines = engine_read_all(e, timeout_ms);
    run.status = engine_wait_exit(e, 2000);
    if (e.from_engine >= 0) close(e.from_engine);
    return run;
}

const char* korvale_path() { return KORVALE_PATH; }
const char* korvale64_path() { return KORVALE64_PATH; }
