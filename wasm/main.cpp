// The WebAssembly module's entry.
#include <cstdlib>

#include "uci/run.h"

// The exit status reaches the glue only through exit: a main that has slept
// (waiting for input) returns to nobody.
int main(int argc, char** argv) { std::exit(run_engine(argc, argv)); }
