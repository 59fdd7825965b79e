// libFuzzer target: arbitrary bytes, split into lines, run through the
// command interpreter as the command loop would run them.
//
// The input is cut at every '\n' and each line, whatever its length, is
// passed whole as a C string, as the engine's line reader hands it on; so an
// embedded NUL ends the line there. A trailing CR is dropped as the loop
// does. Every line is run, also after a quit or an empty line (which only
// make loop_step return false), so one input can reach many commands.
//
// To keep every input fast and free of waits, some lines are rewritten
// before they run:
// - go: the word "infinite" is removed and " nodes 3000 nodes 3000"
//   appended, so that no search depends on the input to end. The last nodes keyword wins; it is
//   there twice so that a keyword left without its argument at the end of
//   the line cannot swallow the cap.
// - perft: a depth above 3 becomes 3.
// - setoption of Hash (its name in any case, as the engine reads it): a size the engine would take (at most
// 8192) above
//   16 MB becomes 16; a few gigabytes would trip libFuzzer's malloc limit,
//   which it counts as a crash. Larger sizes are refused without allocating.
// - setoption of Threads: a count the engine would take (at most 256) above
//   4 becomes 4, which is enough to run helpers; hundreds of records and
//   threads would make each input slow.
// - at most MAX_SEARCHES go and perft lines run per input; later ones are
//   skipped.
// No thread reads input here: the input has ended from the start, as if
// standard input (the null device) had been read to its end, so a search
// stops at its first check and nothing waits for a line. Standard output
// goes to the null device.
#include <strings.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/bitboards.h"
#include "board/psq.h"
#include "board/zobrist.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/uci.h"

constexpr int MAX_SEARCHES = 8;
constexpr int PERFT_DEPTH_CAP = 3;
constexpr int HASH_MB_CAP = 16;
constexpr int THREADS_CAP = 4;
static const char GO_CAP[] = " nodes 3000 nodes 3000";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout)) return 1;
    init_bitboards();
    init_psq();
    init_zobrist();
    input_line("");
    return 0;
}

// The first word of line, as loop_step splits it: start and length.
static const char* first_word(const char* line, size_t* len) {
    while (*line == ' ') ++line;
    *len = strcspn(line, " ");
    return line;
}

static bool word_is(const char* word, size_t len, const char* name) {
    return len == strlen(name) && !memcmp(word, name, len);
}

// Rewrites line in place (it has room for sizeof GO_CAP more characters);
// false when the line is to be skipped.
static bool rewrite(char* line, int* searches) {
    size_t len;
    const char* word = first_word(line, &len);
    const char* rest = word[len] ? word + len + 1 : word + len;
    if (word_is(word, len, "go")) {
        if (++*searches > MAX_SEARCHES) return false;
        // drop every space-separated word "infinite"
        char* out = line + (rest - line);
        for (const char* p = out; *p;) {
            size_t n = strcspn(p, " ");
            bool drop = n == 8 && !memcmp(p, "infinite", 8);
            if (!drop) {
                memmove(out, p, n);
                out += n;
            }
            p += n;
            if (*p == ' ') {
                if (!drop) *out++ = ' ';
                ++p;
            }
        }
        *out = '\0';
        strcat(line, GO_CAP);
    } else if (word_is(word, len, "perft")) {
        if (++*searches > MAX_SEARCHES) return false;
        if (parse_int(rest) > PERFT_DEPTH_CAP) snprintf(line, sizeof GO_CAP, "perft %d", PERFT_DEPTH_CAP);
    } else if (word_is(word, len, "setoption")) {
        // the same reading of name and value as the command's
        const char* name_at = strstr(rest, "name ");
        char* value_at = strstr(line + (rest - line), "value ");
        int mb = 0;
        if (name_at && value_at && value_at > name_at && value_at - 1 - (name_at + 5) == 4 &&
            !strncasecmp(name_at + 5, "Hash", 4) && spin_value(*option_find("Hash"), value_at + 6, mb) &&
            mb > HASH_MB_CAP)
            snprintf(value_at + 6, sizeof "16", "%d", HASH_MB_CAP);
        int threads = 0;
        if (name_at && value_at && value_at > name_at && value_at - 1 - (name_at + 5) == 7 &&
            !strncasecmp(name_at + 5, "Threads", 7) &&
            spin_value(*option_find("Threads"), value_at + 6, threads) && threads > THREADS_CAP)
            snprintf(value_at + 6, sizeof "4", "%d", THREADS_CAP);
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // every input starts from the same state: the start position, default
    // options, a small empty table
    option_install_defaults();
    char small_hash[] = "name Hash value 1";
    setoption_command(small_hash);
    hash_clear();
    set_fen(game_board, START_FEN);
    search_stop = false;

    int searches = 0;
    std::vector<char> line;
    size_t at = 0;
    while (at < size) {
        const uint8_t* nl = static_cast<const uint8_t*>(memchr(data + at, '\n', size - at));
        size_t end = nl ? size_t(nl - data) : size;
        size_t n = end - at;
        line.assign(n + sizeof GO_CAP, '\0');
        memcpy(line.data(), data + at, n);
        size_t text = strlen(line.data());
        if (text && line[text - 1] == '\r') line[text - 1] = '\0';
        if (rewrite(line.data(), &searches)) loop_step(line.data());
        at = end + 1;
    }
    return 0;
}
