/*
 * Draws a board, writes its position text and evaluation, and times a perft count. Picture and
 * text both run from rank index 7 down to 0, number a square rank * 8 + file, and take their piece
 * letters from letter_on.
 */
#include "uci/diagnostics.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "platform/platform.h"
#include "search/threads.h"
#include "uci/options.h"

static char letter_on(const Board& b, Square s) {
    Piece k = b.piece_on[s];
    // position_text asks only about occupied squares, so the en passant star shows in the picture
    // alone.
    if (k == NO_PIECE) return s == b.st->ep ? '*' : '.';
    return (b.all[WHITE] & bit[s]) ? WHITE_LETTERS[k] : BLACK_LETTERS[k];
}

// Nothing here bounds buf: placement takes at most 71 characters, the whole text with its
// terminator at most 82.
void position_text(const Board& b, char* buf) {
    char* p = buf;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            Square s = r * 8 + f;
            if (b.piece_on[s] == NO_PIECE) {
                ++empty;
                continue;
            }
            // A piece ends a run of empty squares: a lone pawn on e4 gives 4P3, the 3 written
            // after the loop.
            if (empty) *p++ = char('0' + empty);
            empty = 0;
            *p++ = letter_on(b, s);
        }
        if (empty) *p++ = char('0' + empty);
        if (r) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = b.turn == WHITE ? 'w' : 'b';
    *p++ = ' ';
    uint32_t rights = b.st->crights;
    if (!rights) *p++ = '-';
    // Bits 0 to 3 are K, Q, k, q in that order: rights of 5 give Kk.
    for (int i = 0; i < 4; ++i)
        if (rights & (1u << i)) *p++ = "KQkq"[i];
    *p++ = ' ';
    if (b.st->ep == NO_SQUARE) {
        *p++ = '-';
    } else {
        *p++ = char('a' + file_of(b.st->ep));
        *p++ = char('1' + rank_of(b.st->ep));
    }
    *p = '\0';
}

void eval_command(Board& b) {
    for (int r = 7; r >= 0; --r) {
        for (int f = 0; f < 8; ++f) printf(" %c", letter_on(b, r * 8 + f));
        printf("\n");
    }
    char text[128];
    position_text(b, text);
    // the main search thread's caches: no search runs beside this command
    printf("%s\neval = %d\n", text, evaluate(b, main_worker.eval));
}

void perft_command(Board& b, const char* rest) {
    while (*rest == ' ') ++rest;
    int depth = parse_int(rest);
    if (!*rest) {
        printf("perft(): missing depth\n");
        return;
    }
    // the count runs to the end without reading input, and each ply takes a
    // slot of the state stack
    if (depth < 0 || depth > MAX_PERFT_DEPTH) {
        printf("perft(): depth %d outside 0 to %d\n", depth, MAX_PERFT_DEPTH);
        return;
    }
    int32_t start = now_ms();
    // Ply 0 keeps the per-root-move listing, which perft_speed leaves out by passing 1.
    uint64_t count = perft(b, unsigned(depth), 0);
    printf("time(ms) = %ld\n", long(now_ms() - start));
    printf("perft(%d) = %" PRIu64 "\n", depth, count);
}
