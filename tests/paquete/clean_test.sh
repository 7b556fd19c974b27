#!/bin/sh
# make clean removes what the build made and nothing of a player's: a scratch
# build of the game, given a copy of the data tree and the files a player's
# play writes there, is cleaned by the Makefile's own rule.
# Usage: clean_test.sh SOURCE_DIR DATA_DIR
set -u
source=$1
data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake -S "$source" -B "$scratch/build" -DDATA_DIR="$scratch/data" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; echo "FAIL: configure"; exit 1; }
cp -r "$data" "$scratch/data"
# path contents: what is the player's, or kept in git.
players_files='save.dat 8000
tres-trastes.cfg [volume]
scores.txt a file the game may one day write'
echo "$players_files" | while read -r path contents; do printf '%s' "$contents" >"$scratch/data/$path"; done
readme=$(cat "$scratch/data/README.md")

make -s -C "$source" clean BUILD="$scratch/build" DATA="$scratch/data" >"$scratch/clean.log" 2>&1 ||
    { cat "$scratch/clean.log"; fail "make clean"; }

echo "$players_files" | while read -r path contents; do
    [ "$(cat "$scratch/data/$path" 2>/dev/null)" = "$contents" ] && continue
    echo "FAIL: make clean did not keep $path"
    echo x >>"$scratch/lost"
done
[ -e "$scratch/lost" ] && failures=$((failures + 1))
[ "$(cat "$scratch/data/README.md")" = "$readme" ] || fail "make clean removed the data tree's note"
left=$(cd "$scratch/data" && find . -mindepth 1 ! -name README.md ! -name save.dat ! -name tres-trastes.cfg ! -name scores.txt)
[ -z "$left" ] || fail "make clean left what the build made: $left"
[ -e "$scratch/build" ] && fail "make clean left the build tree"

[ "$failures" = 0 ] && echo "make clean kept the player's files and removed the rest"
exit "$failures"
