#include "uci/uci.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/movegen.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/diagnostics.h"
#include "uci/go.h"
#include "uci/options.h"

#ifdef __EMSCRIPTEN__
#include "platform/message_input.h"
#endif

Board game_board;
bool searching = false;
bool stop_received = false;

// The highest slot a search's root may take: the deepest search line (or
// the longest principal variation) fits on the state stack above it.
constexpr int MAX_ROOT_SLOT = STATE_STACK_SIZE - MAX_PLY - 8;

Move legal_move_named(Board& b, const char* token, size_t len) {
    if (len != 4 && !(len == 5 && token[4] && strchr("nbrq", token[4]))) return MOVE_NONE;
    if (token[0] < 'a' || token[0] > 'h' || token[1] < '1' || token[1] > '8' || token[2] < 'a' ||
        token[2] > 'h' || token[3] < '1' || token[3] > '8')
        return MOVE_NONE;
    char text[6] = {token[0], token[1], token[2], token[3], len == 5 ? token[4] : '\0', '\0'};
    Move m = string_to_move(b, text);
    Move list[MAX_MOVES];
    Move* end = gen_moves(b, list, ALL_PROMOTIONS);
    for (Move* e = list; e != end; ++e)
        if (same_move(*e, m)) return *e;
    return MOVE_NONE;
}

void position_command(const char* rest) {
    const char* fen = strstr(rest, "fen ");
    const char* moves = strstr(rest, "moves ");
    const char* text = fen ? fen + 4 : START_FEN;
    if (!set_fen(game_board, text)) {
        printf("position(): invalid fen (%s), position unchanged\n", fen_problem(text));
        return;
    }
    if (!moves) return;
    for (const char* p = moves + 6;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        size_t len = strcspn(p, " ");
        Move m = legal_move_named(game_board, p, len);
        if (!m) {
            printf("position(): illegal move \"%.*s\", the rest is ignored\n", int(len > 16 ? 16 : len), p);
            break;
        }
        // a long game keeps only the history that repetition and the
        // fifty-move rule can still read
        if (game_board.st - game_board.states >= MAX_ROOT_SLOT) drop_old_states(game_board, DRAW_HISTORY);
        play_move(game_board, m);
        p += len;
    }
}

static void uci_command(char*) {
    printf("id name Korvale 2.6 QX\n");
    printf("id author Orvelle\n");
    option_print_all();
    printf("uciok\n");
}

static void stop_command(char*) {
    search_stop = true;
    stop_received = true;
}

static void isready_command(char*) {
    // the interface waits for this before it starts the clock: the table is
    // there before the first go is timed
    if (!searching && !tt.count) ensure_table();
    printf("readyok\n");
}

// debug on and off are accepted, but switch nothing: the engine has no
// debug output.
static void debug_command(char* rest) {
    while (*rest == ' ') ++rest;
    size_t len = strcspn(rest, " ");
    if (!((len == 2 && !strncmp(rest, "on", 2)) || (len == 3 && !strncmp(rest, "off", 3))))
        printf("debug(): expected on or off, not \"%.*s\"\n", int(len > 16 ? 16 : len), rest);
}

// The commands by name. A handler gets the text after the command word and
// its one separating space.
struct Command {
    const char* name;
    void (*run)(char* rest);  // nullptr: the command ends the loop
    bool during_search;       // runs while a go searches: it cannot disturb the search
};

static const Command COMMANDS[] = {
    {"go", parse_go, false},
    {"uci", uci_command, false},
    {"setoption", setoption_command, false},
    {"ucinewgame", [](char*) {}, false},  // nothing to clear: the table keeps what it knows
    {"position", [](char* rest) { position_command(rest); }, false},
    {"isready", isready_command, true},
    {"quit", nullptr, true},
    {"stop", stop_command, true},
    {"eval", [](char*) { eval_command(game_board); }, false},
    {"perft", [](char* rest) { perft_command(game_board, rest); }, false},
    {"ponderhit", [](char*) { ponderhit_command(); }, true},
    {"debug", debug_command, true},
    {"register", [](char*) {}, true},  // the engine needs no registration
};

bool loop_step(char* line) {
    char* word = line;
    while (*word == ' ') ++word;
    if (!*word) return false;
    char* word_end = word + strcspn(word, " ");
    char saved = *word_end;
    *word_end = '\0';
    const Command* command = nullptr;
    for (const Command& c : COMMANDS)
        if (!strcmp(word, c.name)) command = &c;
    if (!command) {
        printf("loop_step(): unknown command \"%s\"\n", word);
        return true;
    }
    if (searching && !command->during_search) return true;
    if (!command->run) return false;
    *word_end = saved;
    command->run(*word_end ? word_end + 1 : word_end);
    return true;
}

// Grows a line buffer to twice its size: the stack buffer first moves to
// the heap. False, with the buffer unchanged, when no memory is left.
static bool grow_line(char*& line, size_t& size, const char* stack_buffer) {
    if (size > SIZE_MAX / 2) return false;
    char* bigger = static_cast<char*>(line == stack_buffer ? malloc(2 * size) : realloc(line, 2 * size));
    if (!bigger) return false;
    if (line == stack_buffer) memcpy(bigger, line, size);
    line = bigger;
    size *= 2;
    return true;
}

// The next character of the input, EOF at its end. The WebAssembly build's
// lines come as messages, not through a stream.
static int input_char() {
#ifdef __EMSCRIPTEN__
    return message_getc();
#else
    return getc(stdin);
#endif
}

bool loop_step() {
    // A line of any length is read whole: the usual short line stays in this
    // frame, a longer one grows a heap buffer that lives for this line only.
    // Each call has its own, as the poll re-enters this during a search.
    char stack_buffer[LINE_SIZE];
    char* line = stack_buffer;
    size_t size = sizeof stack_buffer, n = 0;
    bool dropped = false;  // no memory to hold the line: the rest is read and thrown away
    int c;
    while ((c = input_char()) != EOF && c != '\n') {
        if (dropped) continue;
        if (n + 1 == size && !grow_line(line, size, stack_buffer)) {
            dropped = true;
            continue;
        }
        line[n++] = char(c);
    }
    if (c == EOF && n == 0 && !dropped) return false;
    line[n] = '\0';
    if (n && line[n - 1] == '\r') line[n - 1] = '\0';  // interfaces that end lines with CR LF
    bool result = true;
    if (dropped) printf("loop_step(): no memory for a line this long, line ignored\n");
    else result = loop_step(line);
    if (line != stack_buffer) free(line);
    return result;
}
