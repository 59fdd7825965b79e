// The command loop: one line per step, dispatched on its first word.
#pragma once

#include <cstddef>

#include "board/board.h"

// Lines up to this size less one are read without a heap buffer.
constexpr int LINE_SIZE = 4096;

// The protocol's position.
extern Board game_board;

// Carries out a command line (without its newline), which it cuts apart in
// place; false on an empty line and on quit. The command loop runs the
// lines the input queues (uci/input.h) through this, one after the other.
bool loop_step(char* line);
// Whether the length characters at word are a command's name.
bool is_command(const char* word, size_t length);
// The legal move (underpromotions included) that the coordinate token of
// len characters names in b, or MOVE_NONE.
Move legal_move_named(Board& b, const char* token, size_t len);
// Sets up game_board from the text after "position ".
void position_command(const char* rest);
