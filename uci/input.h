// The engine's input: what each line does when it arrives, and the queue of
// commands for the command loop (the model is described in input.cpp).
#pragma once

#include <cstdint>

// A command line for the command loop; free() it once carried out.
struct InputLine {
    InputLine* next;
    char* text;  // within the same block
};

// What a line (without its newline) does when it arrives, during a search or
// between searches. False once the input has ended (quit, an empty line):
// nothing after that is read. The end of input is the empty line.
bool input_line(const char* line);

// Starts the thread that reads standard input, line by line, until it ends.
// False when the system refuses the thread.
bool input_start();
// The next command for the command loop, waiting for one; nullptr once the
// input has ended and every command before its end has been taken.
InputLine* input_next();
// At the end of the run: the reading thread is waited for when it has
// returned, and left to end with the process otherwise.
void input_finish();
// on: the search threads read the input that has come at their checks as
// well, for when there are more of them than processors; off at first.
void input_read_by_search(bool on);

// The go command's search, on the command loop's thread. It begins: the
// lines from now on, and those queued behind the go, are served as during a
// search (ponder: a ponderhit gives budget milliseconds from its arrival).
void input_search_begins(bool ponder, int32_t budget);
// Waits until the search may answer: at once, unless infinite or a ponder
// search not yet hit, which wait for stop (or ponderhit) or quit.
void input_search_wait(bool infinite);
// The search has ended: lines wait for the command loop again.
void input_search_ends();
