// The program's entry. A build for x86-64 Linux carries copies of the whole
// engine for levels of the instruction set (platform/cpu.h) and runs the
// one the processor takes. KORVALE_COPY in the environment names the copy
// to run instead (the tests and the profile training go through every
// copy this way); a name that is no copy's, or a copy the processor
// cannot run, ends the program with a message and status 1.
#include <cstdio>
#include <cstdlib>

#include "platform/cpu.h"
#include "uci/run.h"

#ifdef KORVALE_COPIES
extern "C" int run_engine_x86_64(int argc, char** argv);
extern "C" int run_engine_x86_64_v3(int argc, char** argv);
extern "C" int run_engine_x86_64_v3_pext(int argc, char** argv);

int main(int argc, char** argv) {
    using Entry = int (*)(int, char**);
    static const Entry entries[COPY_COUNT] = {run_engine_x86_64, run_engine_x86_64_v3,
                                              run_engine_x86_64_v3_pext};
    CpuFeatures f = cpu_features();
    EngineCopy copy = copy_for(f);
    const char* asked = std::getenv("KORVALE_COPY");
    if (asked && *asked) {
        copy = copy_named(asked);
        if (copy == COPY_COUNT) {
            std::fprintf(stderr,
                         "main(): KORVALE_COPY=%s names no copy (x86-64, x86-64-v3 or x86-64-v3-pext)\n",
                         asked);
            return 1;
        }
        if (!cpu_runs(f, copy)) {
            std::fprintf(stderr, "main(): this processor cannot run the %s copy\n", asked);
            return 1;
        }
    }
    return entries[copy](argc, argv);
}
#else
int main(int argc, char** argv) { return run_engine(argc, argv); }
#endif
