#!/usr/bin/env bash
# The protocol tests (tests/protocol) against the WebAssembly build under
# Node, as an interface drives it through pipes: a native build of the
# tests in build/wasm-protocol whose two programs are then replaced by
# scripts that start the modules, once the single-threaded two and once
# the threaded module as korvale. Fails when any test fails.
#
#   tools/wasm_protocol.sh [WASM_DIR]     (default build/wasm; JOBS=N cores)
set -euo pipefail
cd "$(dirname "$0")/.."
wasm=$(realpath "${1:-build/wasm}")
dir=build/wasm-protocol
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# one engine is enough here: no copies, no link-time optimisation (whose
# absence brings out a false warning of GCC 12's in the tests' fixture, so
# warnings stay warnings: make test judges them); the output goes to a log
log=$dir.log
mkdir -p "$dir"
if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKORVALE_COPIES=OFF -DKORVALE_LTO=OFF -DKORVALE_WERROR=OFF &&
       cmake --build "$dir" -j "$JOBS" --target protocol_tests korvale korvale64; } >"$log" 2>&1; then
    tail -20 "$log" >&2
    echo "wasm_protocol: the build of the protocol tests failed (all of it in $log)" >&2
    exit 1
fi

# Left out: a test that takes every line of a search on 64 threads for one
# of its own; the modules refuse the threads beyond their workers and say
# so in a line of their own. Their every line comes from one thread anyway.
skip=ThreadsTest.EveryLineStaysWholeWhileIsreadyIsAnsweredDuringASearch
status=0
for modules in "korvale korvale64" "korvale-mt korvale64"; do
    read -r sixteen twenty_four <<<"$modules"
    printf '#!/bin/sh\nexec node "%s/%s.js" "$@"\n' "$wasm" "$sixteen" >"$dir/korvale"
    printf '#!/bin/sh\nexec node "%s/%s.js" "$@"\n' "$wasm" "$twenty_four" >"$dir/korvale64"
    chmod +x "$dir/korvale" "$dir/korvale64"
    echo "wasm_protocol: the protocol tests against $sixteen.js and $twenty_four.js"
    "$dir/tests/protocol_tests" --gtest_brief=1 --gtest_filter="-$skip" || status=1
done
exit $status
