#include "uci/go.h"

#include <cstdio>
#include <cstring>

#include "board/move.h"
#include "platform/platform.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/uci.h"

int32_t time_budget(const SearchLimits& limits, Color turn, int32_t overhead) {
    int64_t time = turn == WHITE ? limits.wtime : limits.btime;
    int64_t inc = turn == WHITE ? limits.winc : limits.binc;
    bool given = limits.clock_given[turn];
    if (!given && time + inc < 1) return limits.movetime;
    int64_t a = time - 25 - overhead, b = inc + time / 40 - overhead;
    int64_t budget = a < b ? a : b;
    // a clock nearly run out, or overdrawn, still has to answer quickly
    if (given && budget < 1) budget = 1;
    return int32_t(budget < INT32_MIN ? INT32_MIN : budget > INT32_MAX ? INT32_MAX : budget);
}

bool ensure_table() {
    int mb = hash_megabytes(option_get("Hash"));
    if (mb && hash_resize(uint64_t(mb) << 20)) return true;
    for (uint64_t bytes = uint64_t(32) << 20; !tt.count && bytes >= (uint64_t(1) << 16); bytes /= 2)
        hash_resize(bytes);
    return tt.count != 0;
}

int ensure_threads() {
    int ready = threads_resize(parse_int(option_get("Threads")));
    hash_track(ready <= 1);
    input_read_by_search(ready > processor_count());
    return ready;
}

// The next space-separated word at cursor, terminated in place; nullptr at the end.
static char* next_word(char*& cursor) {
    while (*cursor == ' ') ++cursor;
    if (!*cursor) return nullptr;
    char* word = cursor;
    cursor += strcspn(cursor, " ");
    if (*cursor) *cursor++ = '\0';
    return word;
}

// The keywords that take a number, each with where its number goes.
struct GoKeyword {
    const char* name;
    void (*set)(SearchLimits& limits, int value);
};

static const GoKeyword GO_KEYWORDS[] = {
    {"wtime",
     [](SearchLimits& l, int v) {
         l.wtime = v;
         l.clock_given[WHITE] = true;
     }},
    {"btime",
     [](SearchLimits& l, int v) {
         l.btime = v;
         l.clock_given[BLACK] = true;
     }},
    {"winc", [](SearchLimits& l, int v) { l.winc = v; }},
    {"binc", [](SearchLimits& l, int v) { l.binc = v; }},
    {"movetime", [](SearchLimits& l, int v) { l.movetime = v; }},
    {"nodes", [](SearchLimits& l, int v) { l.nodes = uint64_t(int64_t(v)); }},
    {"depth", [](SearchLimits& l, int v) { l.depth = v; }},
};

void parse_go(char* rest) {
    if (!ensure_table()) {
        printf("parse_go(): no memory for the transposition table\n");
        return;
    }

    SearchLimits limits = {};
    bool infinite = false, ponder = false;
    char* cursor = rest;
    for (char* w = next_word(cursor); w; w = next_word(cursor)) {
        const GoKeyword* keyword = nullptr;
        for (const GoKeyword& k : GO_KEYWORDS)
            if (!strcmp(w, k.name)) keyword = &k;
        if (!keyword) {
            if (!strcmp(w, "infinite")) infinite = true;
            else if (!strcmp(w, "ponder")) ponder = true;
            else printf("parse_go(): unknown parameter \"%s\"\n", w);
            continue;
        }
        char* arg = next_word(cursor);
        if (!arg) {
            printf("parse_go(): missing argument for \"%s\"\n", w);
            return;
        }
        keyword->set(limits, parse_int(arg));
    }

    int32_t budget = time_budget(limits, game_board.turn, parse_int(option_get("Move Overhead")));
    int lines = parse_int(option_get("MultiPV"));
    // the threads' records were made when Threads was set, unless the memory ran out
    int threads = parse_int(option_get("Threads"));
    int ready = ensure_threads();
    if (ready < threads) printf("parse_go(): no memory for %d threads, searching with %d\n", threads, ready);
    // pondering, the clock waits for ponderhit; depth and nodes count throughout
    input_search_begins(ponder, budget);
    Move reply = MOVE_NONE;
    Move best = think(game_board, ponder ? 0 : budget, limits.nodes, limits.depth, lines, &reply, ready);
    // infinite, or still pondering: the answer waits for stop (or ponderhit,
    // quit, the end of input), even when the search has ended by itself
    input_search_wait(infinite);
    input_search_ends();

    char text[16];
    if (is_null_move(best)) snprintf(text, sizeof text, "0000");
    else move_to_string(best, text, false);
    if (check_is_on(option_get("Ponder")) && !is_null_move(reply)) {
        char expected[16];
        move_to_string(reply, expected, false);
        printf("bestmove %s ponder %s\n", text, expected);
    } else {
        printf("bestmove %s\n", text);
    }
    // the helpers end their search while the answer is on its way; the next
    // command may change what they search
    helpers_wait();
}
