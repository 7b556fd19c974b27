#!/bin/sh
# Each song is written in one place: its folder of assets/songs/ and the
# manifest. The game's code, its tools and the build rules name no song
# folder, no title and no animation of a cue; they get them all from the
# tables the build makes.
# Usage: un_lugar_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
donde="src tools bench fuzz Makefile *CMakeLists.txt *.cmake :!assets/songs"
fallos=0
busca() {
    # shellcheck disable=SC2086  # the pathspecs are words
    if git grep -n "$@" -- $donde; then
        fallos=$((fallos + 1))
    fi
}
for carpeta in assets/songs/*/; do
    nombre=$(basename "$carpeta")
    busca -i -w -F -e "$nombre"
    busca -F -e "$(head -n 1 "$carpeta/title")"
done
busca -F -e '"video/fli'
[ "$fallos" = 0 ] && echo "no song is named outside its folder and the manifest"
exit "$fallos"
