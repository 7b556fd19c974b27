#!/bin/sh
# Runs the soak in a scratch copy of the data tree, without "save.dat", in an
# X server of its own, with the sanitizers' options.
# Usage: soak.sh SOAK DATA_DIR SANITIZER_ENV [SECONDS]
set -u
soak=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d "${TEST_TMPDIR:-/tmp}/trastes-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$2" "$scratch/data" && rm -f "$scratch/data/save.dat" || exit 1
# The first start shows the instruction pages; a settings file skips them.
printf '\200\000' >"$scratch/data/save.dat"
env $3 xvfb-run -a -s "-screen 0 1280x1024x24" "$soak" "$scratch/data" ${4:-}
status=$?
[ "$status" = 0 ] && echo "the soak passed" || echo "FAIL: the soak ended with status $status"
exit "$status"
