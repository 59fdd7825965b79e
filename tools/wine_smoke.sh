#!/usr/bin/env bash
# Runs the Windows programs under wine and checks them against the Linux
# build: the uci reply, a short search, perft 4, searches with their input
# from a live pipe, searches on two threads and the bench total.
#
#   tools/wine_smoke.sh LINUX_KORVALE WIN_EXE...
#
# The comparisons with Linux get their whole input up front, ended by quit;
# their search is short enough (go depth 3: under 512 nodes) that the quit,
# read at once, does not cut it. The live-pipe checks send their lines with
# pauses, as an interface does, and the searches must run on to their depth
# meanwhile: a thread of the engine's own reads the input.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 LINUX_KORVALE WIN_EXE..." >&2
    exit 2
fi
linux=$1
shift
for f in "$linux" "$@"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "wine_smoke: $f not found" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "wine_smoke: wine is not installed" >&2; exit 1; }

WINEPREFIX=$(mktemp -d /tmp/korvale-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all
# no Mono or Gecko install dialogs, and no window at all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log=$(mktemp /tmp/korvale-wine-log.XXXXXX)
cleanup() {
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$log"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs one program with the given input (printf %b escapes) on its standard
# input; sets out to its output without CR (the Windows C library writes
# CR LF in text mode) and status to its exit status.
# A start that fails with no output at all is wine's, not the program's (seen
# once in CI, right after the other program's last run): it is said and
# tried once more; a program that fails so every time still fails.
run() {
    local limit=$1 input=$2
    shift 2
    status=0
    printf '%b' "$input" | timeout "$limit" "$@" >"$log" 2>/dev/null || status=$?
    if [ "$status" != 0 ] && [ ! -s "$log" ]; then
        echo "wine_smoke: $* gave no output and status $status; starting it once more"
        sleep 1
        status=0
        printf '%b' "$input" | timeout "$limit" "$@" >"$log" 2>/dev/null || status=$?
    fi
    out=$(tr -d '\r' <"$log")
}

# Runs the program of the loop below with the lines a function writes, with
# their pauses, on its standard input; sets out and status as run does.
live() {
    status=0
    "$1" | timeout 60 wine "$exe" >"$log" 2>/dev/null || status=$?
    out=$(tr -d '\r' <"$log")
}
depth_lines() { echo 'position startpos'; echo 'go depth 10'; sleep 3; echo isready; sleep 0.5; echo quit; }
infinite_lines() { echo 'go infinite'; sleep 1; echo isready; sleep 1; echo stop; sleep 0.5; echo quit; }
threads_depth_lines() { echo 'setoption name Threads value 2'; depth_lines; }
threads_infinite_lines() { echo 'setoption name Threads value 2'; infinite_lines; }
# The depth of the last score line in out.
deepest() { printf '%s\n' "$out" | sed -n 's/^info score .* depth \([0-9]*\) .*/\1/p' | tail -1; }

echo "wine_smoke: preparing a fresh prefix"
timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wine_smoke: wineboot failed" >&2; exit 1; }

# The Linux reference: bench total, the search transcript without times.
drop_times='s/ time [0-9]*//; /^time(ms) = /d'
ref_bench=$(timeout 300 "$linux" bench </dev/null | sed -n 's/^nodes = \([0-9]*\).*/\1/p')
[ -n "$ref_bench" ] || { echo "wine_smoke: no bench total from $linux" >&2; exit 1; }
run 60 'position startpos\ngo depth 3\nquit\n' "$linux"
ref_search=$(printf '%s\n' "$out" | sed "$drop_times")
run 60 'uci\nquit\n' "$linux"
uci_expected=$(printf '%s\n' "$out" | sed -n '/^id name/,/^uciok/p')
[ -n "$uci_expected" ] || { echo "wine_smoke: no uci reply from $linux" >&2; exit 1; }
echo "wine_smoke: Linux bench total $ref_bench"

for exe in "$@"; do
    name=$(basename "$exe")
    start=$SECONDS

    run 60 'uci\nquit\n' wine "$exe"
    got=$(printf '%s\n' "$out" | sed -n '/^id name/,/^uciok/p')
    [ "$status" = 0 ] || fail "$name uci: exit status $status"
    [ "$got" = "$uci_expected" ] || fail "$name uci: got
$got"

    run 60 'position startpos\ngo depth 3\nquit\n' wine "$exe"
    [ "$status" = 0 ] || fail "$name go depth 3: exit status $status"
    printf '%s\n' "$out" | grep -q '^bestmove [a-h][1-8][a-h][1-8]' || fail "$name go depth 3: no bestmove"
    [ "$(printf '%s\n' "$out" | sed "$drop_times")" = "$ref_search" ] ||
        fail "$name go depth 3: differs from Linux:
$out"

    run 120 'perft 4\nquit\n' wine "$exe"
    [ "$status" = 0 ] || fail "$name perft 4: exit status $status"
    printf '%s\n' "$out" | grep -qx 'perft(4) = 197281' || fail "$name perft 4: $(printf '%s\n' "$out" | tail -1)"

    # Live pipes: a search to a depth answers while the input stays open,
    # and one without limits serves isready, then stop, while it runs on.
    live depth_lines
    [ "$status" = 0 ] || fail "$name live go depth 10: exit status $status"
    [ "$(deepest)" = 10 ] || fail "$name live go depth 10: the search ended at depth $(deepest)"
    printf '%s\n' "$out" | sed -n '/^bestmove /,$p' | grep -qx readyok ||
        fail "$name live go depth 10: no bestmove before the next line came"
    live infinite_lines
    [ "$status" = 0 ] || fail "$name live go infinite: exit status $status"
    printf '%s\n' "$out" | grep -qx readyok || fail "$name live go infinite: no readyok"
    printf '%s\n' "$out" | grep -q '^bestmove ' || fail "$name live go infinite: no bestmove after stop"
    reached=$(deepest)
    [ "${reached:-0}" -gt 6 ] || fail "$name live go infinite: two seconds of search reached depth ${reached:-0}"
    echo "wine_smoke: $name: live pipes: depth 10 answered at once, go infinite reached depth $reached"

    # Two search threads through Windows' own thread calls: a search to a
    # depth, and one ended by stop.
    live threads_depth_lines
    [ "$status" = 0 ] || fail "$name Threads 2, go depth 10: exit status $status"
    [ "$(deepest)" = 10 ] || fail "$name Threads 2, go depth 10: the search ended at depth $(deepest)"
    [ "$(printf '%s\n' "$out" | grep -c '^bestmove [a-h][1-8][a-h][1-8]')" = 1 ] ||
        fail "$name Threads 2, go depth 10: not one bestmove:
$out"
    # the engine says so when the system refuses it a thread
    ! printf '%s\n' "$out" | grep '^think(): ' || fail "$name Threads 2: the helper's thread did not start"
    live threads_infinite_lines
    [ "$status" = 0 ] || fail "$name Threads 2, go infinite: exit status $status"
    [ "$(printf '%s\n' "$out" | grep -c '^bestmove ')" = 1 ] || fail "$name Threads 2, go infinite: not one bestmove"

    run 300 '' wine "$exe" bench
    [ "$status" = 0 ] || fail "$name bench: exit status $status"
    total=$(printf '%s\n' "$out" | sed -n 's/^nodes = \([0-9]*\).*/\1/p')
    [ "$total" = "$ref_bench" ] || fail "$name bench: nodes = ${total:-none}, Linux $ref_bench"

    echo "wine_smoke: $name checked in $((SECONDS - start)) s (bench nodes = ${total:-none})"
done

if [ "$failures" != 0 ]; then
    echo "wine_smoke: $failures check(s) failed"
    exit 1
fi
echo "wine_smoke: all checks passed"
