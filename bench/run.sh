#!/bin/sh
# Builds and runs the play loop's benchmarks: the frame and logic-step
# figures, then a real play of song 2 with and without the idle rest.
#   sh bench/run.sh [build dir]     (default: build, configured with -O2)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target trastes-bench trastes-medir -j2
"$build/bench/trastes-bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
for mode in "" --spin; do
    xvfb-run -a "$build/bench/trastes-medir" 2 $mode
done
