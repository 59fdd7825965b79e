#include "uci/go.h"

#include <cstdio>
#include <cstring>

#include "board/move.h"
#include "movegen/movegen.h"
#include "platform/platform.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/uci.h"

// The clock rule's numbers: what a clock always keeps back (beside the
// interface's overhead), and how many moves a clock is spread over unless
// fewer are left to the next control.
constexpr int64_t CLOCK_RESERVE_MS = 25;
constexpr int64_t MOVES_PLANNED = 40;

int32_t time_budget(const SearchLimits& limits, Color turn, int32_t overhead) {
    int64_t time = turn == WHITE ? limits.wtime : limits.btime;
    int64_t inc = turn == WHITE ? limits.winc : limits.binc;
    bool given = limits.clock_given[turn];
    if (!given && time + inc < 1) return limits.movetime;
    // M moves to the control spread the clock over M + 1: what one move
    // takes, the next takes again, and the last before the control leaves
    // half the clock
    int64_t moves =
        limits.movestogo > 0 && limits.movestogo < MOVES_PLANNED ? limits.movestogo + 1 : MOVES_PLANNED;
    int64_t a = time - CLOCK_RESERVE_MS - overhead, b = inc + time / moves - overhead;
    int64_t budget = a < b ? a : b;
    // a clock nearly run out, or overdrawn, still has to answer quickly
    if (given && budget < 1) budget = 1;
    return int32_t(budget < INT32_MIN ? INT32_MIN : budget > INT32_MAX ? INT32_MAX : budget);
}

bool ensure_table() {
    if (options.hash_mb > 0 && hash_resize(uint64_t(options.hash_mb) << 20)) return true;
    for (uint64_t bytes = uint64_t(32) << 20; !tt.count && bytes >= (uint64_t(1) << 16); bytes /= 2)
        hash_resize(bytes);
    return tt.count != 0;
}

int ensure_threads(int count) {
    int ready = threads_resize(count);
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

// The keywords that take a number, each with where its number goes. A count
// (mate, movestogo) must be 1 or more: another number is reported and
// leaves no limit.
struct GoKeyword {
    const char* name;
    void (*set)(SearchLimits& limits, int value);
    bool count;
};

static const GoKeyword GO_KEYWORDS[] = {
    {"wtime",
     [](SearchLimits& l, int v) {
         l.wtime = v;
         l.clock_given[WHITE] = true;
     },
     false},
    {"btime",
     [](SearchLimits& l, int v) {
         l.btime = v;
         l.clock_given[BLACK] = true;
     },
     false},
    {"winc", [](SearchLimits& l, int v) { l.winc = v; }, false},
    {"binc", [](SearchLimits& l, int v) { l.binc = v; }, false},
    {"movetime", [](SearchLimits& l, int v) { l.movetime = v; }, false},
    {"nodes", [](SearchLimits& l, int v) { l.nodes = uint64_t(int64_t(v)); }, false},
    {"depth", [](SearchLimits& l, int v) { l.depth = v; }, false},
    {"movestogo", [](SearchLimits& l, int v) { l.movestogo = v; }, true},
    {"mate", [](SearchLimits& l, int v) { l.mate = v; }, true},
};

static const GoKeyword* go_keyword(const char* word) {
    for (const GoKeyword& k : GO_KEYWORDS)
        if (!strcmp(word, k.name)) return &k;
    return nullptr;
}

// Whether the len characters at token are one of go's own words, which
// end a searchmoves list.
static bool is_go_word(const char* token, size_t len) {
    auto is = [&](const char* name) { return strlen(name) == len && !memcmp(token, name, len); };
    for (const GoKeyword& k : GO_KEYWORDS)
        if (is(k.name)) return true;
    return is("infinite") || is("ponder") || is("searchmoves");
}

// Reads a searchmoves list from cursor up to the next go word, which it
// leaves unread, into moves (each once): the legal moves of game_board.
// Any other word is reported and skipped.
static int read_searchmoves(char*& cursor, Move* moves) {
    int count = 0;
    for (;;) {
        while (*cursor == ' ') ++cursor;
        size_t len = strcspn(cursor, " ");
        if (!len || is_go_word(cursor, len)) return count;
        char* w = next_word(cursor);
        Move m = legal_move_named(game_board, w, len);
        if (!m) {
            printf("parse_go(): searchmoves \"%s\" is not a legal move, skipped\n", w);
            continue;
        }
        bool again = false;
        for (int i = 0; i < count; ++i) again = again || same_move(moves[i], m);
        if (!again) moves[count++] = m;
    }
}

void parse_go(char* rest) {
    if (!ensure_table()) {
        printf("parse_go(): no memory for the transposition table\n");
        return;
    }

    SearchLimits limits = {};
    bool infinite = false, ponder = false, restricted = false;
    Move listed[MAX_MOVES];
    int listed_count = 0;
    char* cursor = rest;
    for (char* w = next_word(cursor); w; w = next_word(cursor)) {
        const GoKeyword* keyword = go_keyword(w);
        if (!keyword) {
            if (!strcmp(w, "infinite")) infinite = true;
            else if (!strcmp(w, "ponder")) ponder = true;
            else if (!strcmp(w, "searchmoves")) {
                // a later list replaces an earlier one, as a later number does
                restricted = true;
                listed_count = read_searchmoves(cursor, listed);
            } else printf("parse_go(): unknown parameter \"%s\"\n", w);
            continue;
        }
        char* arg = next_word(cursor);
        if (!arg) {
            printf("parse_go(): missing argument for \"%s\"\n", w);
            return;
        }
        bool digits;
        int value = parse_int(arg, &digits);
        if (keyword->count && (!digits || value < 1)) {
            printf("parse_go(): invalid %s value \"%s\", ignored\n", w, arg);
            continue;
        }
        keyword->set(limits, value);
    }

    // the moves of the list that the search plays: rook and bishop
    // promotions are legal, but the search never tries them
    Move root_moves[MAX_MOVES], generated[MAX_MOVES];
    int root_move_count = 0;
    if (restricted) {
        Move* end = gen_moves(game_board, generated, SEARCHED_PROMOTIONS);
        for (int i = 0; i < listed_count; ++i)
            for (Move* g = generated; g != end; ++g)
                if (same_move(*g, listed[i])) root_moves[root_move_count++] = *g;
        if (!root_move_count)
            printf("parse_go(): searchmoves names no move to search, searching all moves\n");
    }

    ThinkLimits think_limits;
    int32_t budget = time_budget(limits, game_board.turn, options.move_overhead);
    think_limits.time_ms = ponder ? 0 : budget;
    think_limits.nodes = limits.nodes;
    think_limits.depth = limits.depth;
    think_limits.mate = limits.mate;
    think_limits.lines = options.lines;
    think_limits.verbose = options.verbose;
    think_limits.root_moves = root_moves;
    think_limits.root_move_count = root_move_count;
    // the threads' records were made when Threads was set, unless the memory ran out
    int threads = options.threads;
    think_limits.threads = ensure_threads(threads);
    if (think_limits.threads < threads)
        printf("parse_go(): no memory for %d threads, searching with %d\n", threads, think_limits.threads);
    // pondering, the clock waits for ponderhit; depth and nodes count throughout
    input_search_begins(ponder, budget);
    Move reply = MOVE_NONE;
    Move best = think(game_board, think_limits, &reply);
    // infinite, or still pondering: the answer waits for stop (or ponderhit,
    // quit, the end of input), even when the search has ended by itself
    input_search_wait(infinite);
    input_search_ends();

    char text[16];
    if (is_null_move(best)) snprintf(text, sizeof text, "0000");
    else move_to_string(best, text, false);
    if (options.ponder && !is_null_move(reply)) {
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
