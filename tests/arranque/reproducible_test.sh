#!/bin/sh
# The data tree is made by the build alone and made the same every time:
# building again right away changes nothing, and a clean build in a scratch
# directory gives byte-identical files. What a player's play writes into the
# tree (a game played from the build tree runs in it) is no part of the
# build and is left out of both comparisons: see archivos_del_jugador.
# Usage: reproducible_test.sh SOURCE_DIR BUILD_DIR DATA_DIR
set -u
source=$1
build=$2
data=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# The files a game writes in its working directory, as patterns of paths
# below it: the settings and preferences files and the new one written
# beside each as it is replaced, and the note kept in git. (Played from the
# build tree, the songs of one's own and their cache lie beside data/.)
archivos_del_jugador='save.dat save.dat.new tres-trastes.cfg tres-trastes.cfg.new README.md'

del_jugador() {
    for patron in $archivos_del_jugador; do
        case $1 in $patron) return 0 ;; esac
    done
    return 1
}

# The build's files below a tree, one relative path a line, sorted.
hechos_por_la_construccion() {
    (cd "$1" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
        del_jugador "$f" || echo "$f"
    done
}

touch "$scratch/stamp"
sleep 1
cmake --build "$build" --target datos >"$scratch/again.log" 2>&1 || { cat "$scratch/again.log"; exit 1; }
changed=$(hechos_por_la_construccion "$data" | while read -r f; do
    [ "$data/$f" -nt "$scratch/stamp" ] && echo "$f"
done)
changed="$changed$(find "$build/tres-trastes" -newer "$scratch/stamp")"
if [ -n "$changed" ]; then
    echo "FAIL: a second build rewrote: $changed"
    failures=$((failures + 1))
fi

cmake -S "$source" -B "$scratch/build" -DDATA_DIR="$scratch/data" >"$scratch/clean.log" 2>&1 &&
    cmake --build "$scratch/build" --target datos -j 2 >>"$scratch/clean.log" 2>&1 ||
    { cat "$scratch/clean.log"; exit 1; }
hechos_por_la_construccion "$data" >"$scratch/aqui"
hechos_por_la_construccion "$scratch/data" >"$scratch/limpio"
if ! diff "$scratch/aqui" "$scratch/limpio"; then
    echo "FAIL: a clean build made other files (<: only here, >: only in the clean build)"
    failures=$((failures + 1))
fi
while read -r f; do
    if [ -f "$scratch/data/$f" ] && ! cmp -s "$data/$f" "$scratch/data/$f"; then
        echo "FAIL: a clean build made a different $f"
        failures=$((failures + 1))
    fi
done <"$scratch/aqui"
[ "$failures" = 0 ] && echo "the data tree is reproducible: $(wc -l <"$scratch/aqui") files"
exit "$failures"
