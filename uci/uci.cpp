#include "uci/uci.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/diagnostics.h"
#include "uci/go.h"
#include "uci/options.h"

Board game_board;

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

static void isready_command(char*) {
    // the interface waits for this before it starts the clock: the table is
    // there, every page of it, before the first go is timed
    if (!tt.count) ensure_table();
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
// its one separating space. During a search the input serves isready, stop,
// ponderhit and quit itself and drops the others (uci/input.cpp): here stop
// and ponderhit come after their search, and do nothing.
struct Command {
    const char* name;
    void (*run)(char* rest);  // nullptr: the command ends the loop
};

static const Command COMMANDS[] = {
    {"go", parse_go},
    {"uci", uci_command},
    {"setoption", setoption_command},
    {"ucinewgame", [](char*) {}},  // nothing to clear: the table keeps what it knows
    {"position", [](char* rest) { position_command(rest); }},
    {"isready", isready_command},
    {"quit", nullptr},
    {"stop", [](char*) {}},
    {"eval", [](char*) { eval_command(game_board); }},
    {"perft", [](char* rest) { perft_command(game_board, rest); }},
    {"ponderhit", [](char*) {}},
    {"debug", debug_command},
    {"register", [](char*) {}},  // the engine needs no registration
};

// The command named by the length characters at word, or nullptr.
static const Command* command_named(const char* word, size_t length) {
    for (const Command& c : COMMANDS)
        if (strlen(c.name) == length && !memcmp(c.name, word, length)) return &c;
    return nullptr;
}

bool is_command(const char* word, size_t length) { return command_named(word, length) != nullptr; }

bool loop_step(char* line) {
    char* word = line;
    while (*word == ' ') ++word;
    if (!*word) return false;
    char* word_end = word + strcspn(word, " ");
    const Command* command = command_named(word, size_t(word_end - word));
    if (!command) {
        printf("loop_step(): unknown command \"%.*s\"\n", int(word_end - word), word);
        return true;
    }
    if (!command->run) return false;
    command->run(*word_end ? word_end + 1 : word_end);
    return true;
}
