// Drives a built engine through pipes, as an interface would.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct EngineProcess {
    int pid = -1;
    int to_engine = -1;    // write end of the engine's standard input
    int from_engine = -1;  // read end of its standard output
    std::string pending;   // output read but not yet consumed as lines
};

// Starts program with args; false when it cannot be started. waiting is
// written to the input pipe before the program starts, so it is there from
// the program's first look (it must fit in the pipe: a few kilobytes).
bool engine_start(EngineProcess& e, const std::string& program, const std::vector<std::string>& args = {},
                  const std::string& waiting = "");
// Starts program with its standard input read from the file at stdin_path
// (such as /dev/null) instead of a pipe; to_engine stays -1.
bool engine_start_from_file(EngineProcess& e, const std::string& program, const std::string& stdin_path,
                            const std::vector<std::string>& args = {});
// Writes text to the engine's input (add the newline yourself).
bool engine_send(EngineProcess& e, const std::string& text);
// Closes the engine's input: the end of input.
void engine_close_input(EngineProcess& e);
// Reads lines until one starts with prefix (returned, without newline);
// every line read is appended to seen. Empty string on timeout or end.
std::string engine_wait_for(EngineProcess& e, const std::string& prefix, int timeout_ms,
                            std::vector<std::string>* seen = nullptr);
// Reads lines until done accepts one; every line read is appended to seen.
// False on timeout or when the output ends first.
bool engine_wait_until(EngineProcess& e, const std::function<bool(const std::string&)>& done, int timeout_ms,
                       std::vector<std::string>* seen = nullptr);
// All output until the engine closes its output, split into lines.
std::vector<std::string> engine_read_all(EngineProcess& e, int timeout_ms);
// Waits for the engine to exit; returns its exit status, or -1 on timeout
// (the engine is then killed) or on a signal.
int engine_wait_exit(EngineProcess& e, int timeout_ms);

// Ends a session in whatever state it was left: closes both pipes and kills
// an engine still running. Safe to call twice.
void engine_kill(EngineProcess& e);

// Runs program with the whole of input on its standard input (closed
// afterwards) and returns its output lines and exit status.
struct EngineRun {
    std::vector<std::string> lines;
    int status;
};
EngineRun engine_run(const std::string& program, const std::string& input, int timeout_ms = 20000,
                     const std::vector<std::string>& args = {});

// The built programs, as CMake passes them to the tests.
const char* korvale_path();
const char* korvale64_path();
