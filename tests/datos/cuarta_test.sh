#!/bin/sh
# A song folder from outside the tree (TRASTES_MAS_CANCIONES, here the one
# of tests/datos/mas/) is built, charted, validated, packed and installed
# with no other edit, and the song list the game compiles stays the
# manifest's: a scratch build of the songs' part of the data tree.
# Usage: cuarta_test.sh SOURCE_DIR BUILD_DIR DATA_DIR MORE_SONGS_DIR
set -u
source=$1
build=$2
data=$3
mas=$4
scratch=$(mktemp -d "${TEST_TMPDIR:-/tmp}/cuarta.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
falla() {
    echo "FAIL: $*"
    exit 1
}

cmake -S "$source" -B "$scratch/build" -DTRASTES_FUZZ=OFF -DDATA_DIR="$scratch/data" \
    -DTRASTES_MAS_CANCIONES="$mas" >"$scratch/log" 2>&1 &&
    cmake --build "$scratch/build" --target charts instrumentos -j 2 >>"$scratch/log" 2>&1 ||
    { cat "$scratch/log"; falla "the build with a fourth song failed"; }

# The build charts a song only through the validator, and stops unless the
# chart is playable.
grep -q "Charting cuarta.mid into songs/cuarta.dat" "$scratch/log" || falla "the fourth song was not charted"
grep -q "^perfect player: 17 COOL, 0 GOOD, 0 wrong, 0 missed" "$scratch/log" ||
    falla "the validator did not play the fourth chart through"
for f in cuarta.mid cuarta.dat; do
    [ -s "$scratch/data/songs/$f" ] || falla "no songs/$f in the data tree"
done
# Its glockenspiel is no other song's: packed for it, the instruments differ.
cmp -s "$scratch/data/patches.dat" "$data/patches.dat" && falla "the fourth song's instrument was not packed"

# The list is still the manifest's: the generated tables are those of the
# tree without the fourth song, byte for byte.
for f in canciones.h canciones.cpp; do
    cmp "$scratch/build/generado/$f" "$build/generado/$f" || falla "the fourth song changed $f"
done

# Installed with the data tree, as the .deb is made from the same rules.
cmake -DCMAKE_INSTALL_PREFIX="$scratch/prefix" -P "$scratch/build/assets/cmake_install.cmake" \
    >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; falla "installing the data tree failed"; }
for f in cuarta.mid cuarta.dat; do
    cmp "$scratch/data/songs/$f" "$scratch/prefix/share/games/tres-trastes/songs/$f" ||
        falla "songs/$f is not installed"
done
echo "a fourth song folder was built, charted, validated, packed and installed; the list is unchanged"
