// The command loop: one line per step, dispatched on its first word.
#pragma once

#include "board/board.h"

// Lines up to this size less one are read without a heap buffer.
constexpr int LINE_SIZE = 4096;

// The protocol's position.
extern Board game_board;
// True while a go command searches: the poll then runs only stop, isready,
// ponderhit and quit, so nothing else can change what the search stands on.
extern bool searching;
// A stop arrived during the current go.
extern bool stop_received;

// Reads one line and carries it out; false at end of input, on an empty
// line and on quit.
bool loop_step();
// The same for a line already read (without its newline), which it cuts
// apart in place.
bool loop_step(char* line);
// The legal move (underpromotions included) that the coordinate token of
// len characters names in b, or MOVE_NONE.
Move legal_move_named(Board& b, const char* token, size_t len);
// Sets up game_board from the text after "position ".
void position_command(const char* rest);
