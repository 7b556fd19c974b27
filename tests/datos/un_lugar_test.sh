#!/bin/sh
# Each song is written in one place: its folder of assets/songs/ and the
# manifest. The game's code, its tools and the build rules name no song
# folder, no title and no animation of a cue; they get them all from the
# tables the build makes. The tests and the docs name no song folder and
# no title either: a test takes its songs from those tables, and picks one
# by what its folder says it is. Left out of that: the animations' sources
# (where the animal of the birds' scenes is named) and the measurements of
# docs/performance.md, labelled by the song measured.
# Usage: un_lugar_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
codigo="src tools bench fuzz Makefile *CMakeLists.txt *.cmake :!assets/songs"
todo=". :!assets/songs :!assets/video :!docs/performance.md"
fallos=0
busca() {
    donde=$1
    shift
    # shellcheck disable=SC2086  # the pathspecs are words
    if git grep -n "$@" -- $donde; then
        fallos=$((fallos + 1))
    fi
}
for carpeta in assets/songs/*/; do
    nombre=$(basename "$carpeta")
    busca "$todo" -i -w -F -e "$nombre"
    busca "$todo" -i -F -e "$(head -n 1 "$carpeta/title")"
done
busca "$codigo" -F -e '"video/fli'
[ "$fallos" = 0 ] && echo "no song is named outside its folder and the manifest"
exit "$fallos"
