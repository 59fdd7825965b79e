#!/usr/bin/env bash
# Cross-builds both programs for other Linux processors with Debian's cross
# compilers (g++-TRIPLE) and runs them under qemu user-mode emulation
# (qemu-user-static): on every target both bench totals and perft 5 from the
# start position, and on the targets in FULL the whole test suite, the
# protocol tests starting the engine through the emulator. Targets build in
# parallel, without link-time optimisation (no result depends on it); one
# summary line a target, each target's output in build/cross-TRIPLE.log.
# Fails when any target does.
#
#   tools/cross_check.sh [TRIPLE...]     (default: the six below; JOBS=N cores)
set -uo pipefail
cd "$(dirname "$0")/.."

BENCH=5340472
PERFT="perft(5) = 4865609"
# the two with the whole suite first: they take longest
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(aarch64-linux-gnu s390x-linux-gnu i686-linux-gnu arm-linux-gnueabihf
                                     powerpc64le-linux-gnu riscv64-linux-gnu)
FULL=" aarch64-linux-gnu s390x-linux-gnu "
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Targets at once, and make/ctest jobs for each of them.
slots=$((JOBS < ${#TARGETS[@]} ? JOBS : ${#TARGETS[@]}))
per=$((JOBS / slots))

# Checks one target; its output goes to the log, its summary line to
# build/cross-TRIPLE.result.
check_target() {
    local t=$1 dir=build/cross-$1 start=$SECONDS
    local bench=() perft="-" tests="bench and perft only" status=ok
    exec >"$dir.log" 2>&1 </dev/null
    if ! make cross TRIPLE="$t" LTO=OFF JOBS="$per"; then
        echo "FAILED  $t: the build failed  $((SECONDS - start))s" >"$dir.result"
        return 1
    fi
    local qemu
    qemu=$(sed -n 's/^CROSS_QEMU:FILEPATH=//p' "$dir/CMakeCache.txt")
    if [ ! -x "$qemu" ]; then
        echo "FAILED  $t: no qemu user-mode emulator for it  $((SECONDS - start))s" >"$dir.result"
        return 1
    fi
    local emulate=("$qemu" -L "/usr/$t")
    # qemu 7.2's i386 emulation hangs at a program's first thread, which the
    # engine starts to read its input; an x86-64 host runs the i686 programs
    # itself, through the cross libraries' own loader
    if [ "$t" = i686-linux-gnu ] && [ "$(uname -m)" = x86_64 ]; then
        emulate=("/usr/$t/lib/ld-linux.so.2" --library-path "/usr/$t/lib")
    fi
    for program in korvale korvale64; do
        local nodes
        nodes=$("${emulate[@]}" "$dir/$program" bench | sed -n 's/^nodes = \([0-9]*\).*/\1/p')
        echo "$program bench: ${nodes:-none}"
        bench+=("$program ${nodes:-none}")
        [ "$nodes" = "$BENCH" ] || status=FAILED
    done
    perft=$(printf 'position startpos\nperft 5\n' | "${emulate[@]}" "$dir/korvale" | grep '^perft(5)')
    echo "korvale: ${perft:-no perft line}"
    [ "$perft" = "$PERFT" ] || status=FAILED
    if [[ $FULL == *" $t "* ]]; then
        if make cross-test TRIPLE="$t" LTO=OFF JOBS="$per"; then
            tests="the whole suite, $(sed -n 's/.* 0 tests failed out of \([0-9]*\)$/\1 tests/p' "$dir.log" | tail -1)"
        else
            tests="tests FAILED"
            status=FAILED
        fi
    fi
    printf '%-6s  %-22s  bench %s, %s  %s  %s  %ss\n' "$status" "$t" "${bench[0]}" "${bench[1]}" \
        "${perft:-no perft}" "$tests" "$((SECONDS - start))" >"$dir.result"
    [ $status = ok ]
}

mkdir -p build
echo "cross_check: ${TARGETS[*]}, $slots at once with $per jobs each"
running=0
failed=0
for t in "${TARGETS[@]}"; do
    rm -f "build/cross-$t.result"
    if [ $running -ge $slots ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    check_target "$t" &
    running=$((running + 1))
done
while [ $running -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done

for t in "${TARGETS[@]}"; do
    if [ -f "build/cross-$t.result" ]; then
        cat "build/cross-$t.result"
    else
        echo "FAILED  $t: ended without a result"
        failed=1
    fi
done
if [ $failed -ne 0 ]; then
    for t in "${TARGETS[@]}"; do
        grep -q '^ok' "build/cross-$t.result" 2>/dev/null && continue
        echo "==== cross_check: the end of build/cross-$t.log"
        tail -n 40 "build/cross-$t.log"
    done
fi
exit $failed
