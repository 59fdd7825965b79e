#include "uci/run.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/bitboards.h"
#include "board/psq.h"
#include "board/zobrist.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/bench.h"
#include "uci/options.h"
#include "uci/uci.h"

int run_engine(int argc, char** argv) {
    // unbuffered from the first byte: every reply reaches the interface at
    // once, and the poll sees exactly what stdio has not yet handed out
    setvbuf(stdin, nullptr, _IONBF, 0);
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
    poll_line_handler = loop_step;
    // a failed write means the interface went away: nobody reads the replies
    while (loop_step() && !quit_pending && !ferror(stdout)) {
    }
    hash_free();
    threads_free();
    return ferror(stdout) ? 1 : 0;
}
