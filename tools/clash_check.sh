#!/usr/bin/env bash
# Checks that a name clash between two engine files fails the development
# build: in a scratch copy of the sources, two files get a file-local
# variable of one name, which compiles file by file but not as one unit, and
# the build of the development programs must fail on its redefinition.
#
#   tools/clash_check.sh
set -uo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar --exclude=./build --exclude=./.git --exclude=node_modules -cf - . | tar -xf - -C "$scratch"
for file in eval/pawns.cpp search/search.cpp; do
    printf '\n[[maybe_unused]] static int clash_probe = 0;\n' >>"$scratch/$file"
done

log=$scratch/build.log
if ! cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DKORVALE_COPIES=OFF -DKORVALE_LTO=OFF \
    -DKORVALE_TESTS=OFF >"$log" 2>&1; then
    echo "clash_check: the scratch copy did not configure" >&2
    tail -20 "$log" >&2
    exit 1
fi
if cmake --build "$scratch/build" -j "${JOBS:-2}" --target korvale korvale64 >>"$log" 2>&1; then
    echo "clash_check: FAILED: the development programs built with two files' clash_probe" >&2
    exit 1
fi
if ! grep -q "redefinition of .*clash_probe" "$log"; then
    echo "clash_check: FAILED: the build failed, but not on the clash" >&2
    tail -20 "$log" >&2
    exit 1
fi
echo "clash_check: two files' clash_probe fails the development build, as it should"
