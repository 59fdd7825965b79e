#include "uci/run.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/bitboards.h"
#include "board/psq.h"
#include "board/zobrist.h"
#include "platform/platform.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/bench.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/uci.h"

int run_engine(int argc, char** argv) {
    // unbuffered from the first byte: every reply reaches the interface at once
    setvbuf(stdout, nullptr, _IONBF, 0);
    exit_when_output_closed();

    init_bitboards();
    init_psq();
    init_zobrist();

    if (argc == 2 && !strcmp(argv[1], "bench")) {
        int32_t start = now_ms();
        uint64_t total = bench();
        printf("nodes = %" PRIu64 "\ttime = %f\n", total, double(now_ms() - start) / 1000.0);
    } else {
        printf("\nKorvale 2.6 QX by Orvelle\n");
    }
    printf("Copyright (C) 2026 the Korvale developers\n\n");

    option_install_defaults();
    set_fen(game_board, START_FEN);
    // the input is read from now on, the benchmark's searches never read it;
    // without a thread of its own, nothing could read it during a search
    if (!input_start()) {
        printf("run_engine(): the system refused the thread that reads the input\n");
        return 1;
    }
    // the table of the default size, written through, before any command
    ensure_table();
    while (InputLine* line = input_next()) {
        bool more = loop_step(line->text);
        free(line);
        // a failed write means the interface went away: nobody reads the replies
        if (!more || ferror(stdout)) break;
    }
    input_finish();
    threads_free();
    hash_free();
    return ferror(stdout) ? 1 : 0;
}
