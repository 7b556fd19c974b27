#!/bin/sh
# Runs fuzz targets, each for SECONDS seconds, from its committed seeds in
# fuzz/semillas/TARGET/. What a run adds to the corpus stays in a scratch
# directory, so the seeds stay small; an input that breaks a target is kept
# beside the targets as crash-*, leak-* or timeout-*, and the run fails.
# Usage: correr.sh TARGETS_DIR SECONDS [TARGET...] (all targets when none)
set -u
# Absolute, for the targets that read files work in a directory of their own.
dir=$(cd "$1" && pwd) || exit 1
seconds=$2
shift 2
seeds=$(cd "$(dirname "$0")" && pwd)/semillas
[ $# -gt 0 ] || set -- $(cd "$dir" && find . -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' ! -name '*-*' | sed 's|^./||' | sort)
scratch=$(mktemp -d "${TEST_TMPDIR:-/tmp}/trastes-fuzz-XXXXXX")
# The targets that read files make their working directories in here.
export TEST_TMPDIR="$scratch"
trap 'rm -rf "$scratch"' EXIT
# One target: its log and its outcome (0 clean, 1 broke) in the scratch directory.
fuzz_target() {
    target=$1
    mkdir -p "$scratch/$target"
    # Files of the built data tree the target also starts from, when they
    # are built: FUZZ_SEMILLAS_<target> names them, space-separated; each is
    # fuzzed whole, so the longest input allowed is the longest of them.
    built="" largest=0
    eval "built_files=\${FUZZ_SEMILLAS_$target:-}"
    for file in $built_files; do
        [ -f "$file" ] || continue
        built="$scratch/$target-built"
        mkdir -p "$built" && ln -s "$file" "$built/"
        size=$(wc -c <"$file")
        [ "$size" -gt "$largest" ] && largest=$size
    done
    # -timeout: ten seconds on one input of a few kilobytes is a hang; the
    # outer timeout ends a target that hangs before or after fuzzing.
    if timeout -k 10 $((seconds + 120)) "$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$dir/$target-" -print_final_stats=1 \
            ${built:+-max_len=$largest} "$scratch/$target" "$seeds/$target" ${built:+"$built"} >"$scratch/$target.log" 2>&1; then
        echo 0 >"$scratch/$target.status"
    else
        echo 1 >"$scratch/$target.status"
    fi
}
# Each target keeps one processor busy, so as many run at once as there are
# processors (FUZZ_JOBS), a batch at a time; each is reported in order.
width=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
failures=0
while [ $# -gt 0 ]; do
    batch=""
    while [ $# -gt 0 ] && [ "$(echo $batch | wc -w)" -lt "$width" ]; do
        batch="$batch $1"
        shift
    done
    for target in $batch; do
        echo "== $target: $seconds s"
        fuzz_target "$target" &
    done
    wait
    for target in $batch; do
        if [ "$(cat "$scratch/$target.status" 2>/dev/null)" = 0 ]; then
            echo "== $target"
            grep -E '^(Done|stat::number_of_executed_units)' "$scratch/$target.log"
        else
            echo "== $target"
            tail -n 60 "$scratch/$target.log"
            echo "FAIL: $target broke; the input is kept as $dir/$target-*"
            failures=$((failures + 1))
        fi
    done
done
exit "$failures"
