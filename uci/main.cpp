// The program's entry. A build for x86-64 Linux carries copies of the whole
// engine for levels of the instruction set (platform/cpu.h) and runs the
// one the processor takes.
//
// The same objects also make a program for the tests and the profile
// training alone (KORVALE_COPY_BY_NAME: korvale_copy, korvale64_copy),
// whose first argument names the copy to run; the engine itself reads
// nothing but its own arguments. A name that is no copy's, or a copy the
// processor cannot run, ends that program with a message and status 1.
#include <cstdio>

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
#ifdef KORVALE_COPY_BY_NAME
    if (argc < 2) {
        std::fprintf(stderr,
                     "main(): name a copy (x86-64, x86-64-v3 or x86-64-v3-pext) before the arguments\n");
        return 1;
    }
    EngineCopy copy = copy_named(argv[1]);
    if (copy == COPY_COUNT) {
        std::fprintf(stderr, "main(): %s names no copy (x86-64, x86-64-v3 or x86-64-v3-pext)\n", argv[1]);
        return 1;
    }
    if (!cpu_runs(f, copy)) {
        std::fprintf(stderr, "main(): this processor cannot run the %s copy\n", argv[1]);
        return 1;
    }
    // the engine sees its own arguments after the name, under the program's name
    argv[1] = argv[0];
    return entries[copy](argc - 1, argv + 1);
#else
    return entries[copy_for(f)](argc, argv);
#endif
}
#else
int main(int argc, char** argv) { return run_engine(argc, argv); }
#endif
