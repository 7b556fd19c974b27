#!/bin/sh
# The data tree is made by the build alone and made the same every time:
# building again right away changes nothing, and a clean build in a scratch
# directory gives byte-identical files.
# Usage: reproducible_test.sh SOURCE_DIR BUILD_DIR DATA_DIR
set -u
source=$1
build=$2
data=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

touch "$scratch/stamp"
sleep 1
cmake --build "$build" --target datos >"$scratch/again.log" 2>&1 || { cat "$scratch/again.log"; exit 1; }
changed=$(find "$data" "$build/tres-trastes" -type f ! -name save.dat -newer "$scratch/stamp")
if [ -n "$changed" ]; then
    echo "FAIL: a second build rewrote: $changed"
    failures=$((failures + 1))
fi

cmake -S "$source" -B "$scratch/build" -DDATA_DIR="$scratch/data" >"$scratch/clean.log" 2>&1 &&
    cmake --build "$scratch/build" --target datos -j 2 >>"$scratch/clean.log" 2>&1 ||
    { cat "$scratch/clean.log"; exit 1; }
if ! diff -r -x save.dat -x README.md "$data" "$scratch/data"; then
    echo "FAIL: a clean build made a different data tree"
    failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "the data tree is reproducible: $(find "$data" -type f | wc -l) files"
exit "$failures"
