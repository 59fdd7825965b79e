#!/usr/bin/env bash
# Runs each program's bench and compares its listing up to the total, times
# left out, with the reference (tests/data/bench_reference.txt); fails,
# showing the first differences, where a program fails or its listing
# differs. For builds the test suite does not run, such as the
# profile-guided one.
#
#   tools/bench_check.sh PROGRAM...
set -uo pipefail
reference="$(dirname "$0")/../tests/data/bench_reference.txt"
status=0
for program in "$@"; do
    diff_out=""
    if listing=$("$program" bench </dev/null 2>/dev/null |
        awk '!done { sub(/ time [0-9]+ /, " "); sub(/\ttime = .*$/, ""); print } /^nodes = / { done = 1 }') &&
        diff_out=$(diff "$reference" - <<<"$listing"); then
        echo "bench_check: $program: $(tail -1 <<<"$listing"), the listing as the reference"
    else
        echo "bench_check: $program: failed, or its listing differs from the reference" >&2
        head -20 <<<"${diff_out:-no listing}" >&2
        status=1
    fi
done
exit $status
