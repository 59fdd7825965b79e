#!/usr/bin/env bash
# A short session of multi-threaded searches, as an interface would run
# them: to a depth, several lines at once, a ponder search ended by
# ponderhit, an unlimited one ended by stop, then quit. Fails unless each
# search answers once, the program exits with status 0 and writes nothing on
# standard error (where the sanitizers report).
#
#   tools/threads_search.sh KORVALE [THREADS]     (default 4 threads)
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 KORVALE [THREADS]" >&2
    exit 2
fi
engine=$1
threads=${2:-4}
[ -x "$engine" ] || { echo "threads_search: $engine not found" >&2; exit 1; }
err=$(mktemp /tmp/korvale-threads.XXXXXX)
trap 'rm -f "$err"' EXIT

coproc ENGINE { exec "$engine" 2>"$err"; }
to_engine=${ENGINE[1]}
from_engine=${ENGINE[0]}
say() { printf '%s\n' "$1" >&"$to_engine"; }
# Reads until a line starts with $1; fails after a minute without one.
wait_for() {
    local line
    while IFS= read -r -t 60 line <&"$from_engine"; do
        [[ $line == "$1"* ]] && return 0
    done
    echo "threads_search: no line starting \"$1\"" >&2
    return 1
}

failed=0
step() {
    local what=$1
    shift
    if "$@"; then echo "threads_search: $what: answered"; else echo "threads_search: $what: FAILED"; failed=1; fi
}
search() {
    say "$1"
    wait_for bestmove
}
ponder() {
    say "go ponder wtime 1000 btime 1000"
    sleep 0.3
    say "ponderhit"
    wait_for bestmove
}
until_stop() {
    say "go infinite"
    wait_for "info score" && say "stop" && wait_for bestmove
}

say "setoption name Threads value $threads"
say "position startpos moves e2e4 c7c5 g1f3"
step "go depth 9" search "go depth 9"
say "setoption name MultiPV value 3"
step "MultiPV 3, go depth 7" search "go depth 7"
say "setoption name MultiPV value 1"
step "go ponder, ponderhit" ponder
step "go infinite, stop" until_stop
say "quit"
wait "$ENGINE_PID"
status=$?
[ "$status" = 0 ] || { echo "threads_search: exit status $status"; failed=1; }
if [ -s "$err" ]; then
    echo "threads_search: standard error:"
    cat "$err"
    failed=1
fi
[ $failed = 0 ] && echo "threads_search: $threads threads, every search answered, nothing on standard error"
exit $failed
