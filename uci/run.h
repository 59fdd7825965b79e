// The engine's whole run: start-up, the benchmark when asked, the command
// loop and the end of run.
#pragma once

// Returns the program's exit status. The name is left unmangled: a build
// that carries several copies of the engine gives each copy's its own
// name. Each copy is compiled as a whole program, in which this is the one
// routine seen from outside.
#if defined(__GNUC__) && !defined(__clang__)
#define KORVALE_ENTRY __attribute__((externally_visible))
#else
#define KORVALE_ENTRY
#endif
extern "C" KORVALE_ENTRY int run_engine(int argc, char** argv);
