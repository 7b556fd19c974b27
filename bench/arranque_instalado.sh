#!/bin/sh
# The installed game's start against its program's own: the build installed
# into a scratch prefix, a scratch player's directory made by a first start,
# then the first menu frame after exec of the launcher and of the program
# itself in that directory (tres-trastes-arranque, median of 5 starts each,
# taken in turn in the same run). Run under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/arranque_instalado.sh build
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
export XDG_DATA_HOME="$scratch/data"
launcher=$scratch/prefix/games/tres-trastes
DISPLAY= "$launcher" --songs >/dev/null  # the player's directory and its links
player=$XDG_DATA_HOME/tres-trastes
printf '\200\000' >"$player/save.dat"     # a stored volume: no instruction pages
cd "$player"
# One start's first frame, in seconds. The two are started in turn, five
# times each, so that a change in the machine's load falls on both alike.
frame() {
    "$build/tres-trastes-arranque" --veces 1 --reposo 0 -- "$@" 2>/dev/null |
        sed -n 's/^median of 1: first frame \([0-9.]*\) s.*/\1/p'
}
programa=$scratch/prefix/lib/games/tres-trastes/tres-trastes
: >"$scratch/lanzador"
: >"$scratch/programa"
for _ in 1 2 3 4 5; do
    frame "$launcher" >>"$scratch/lanzador"
    frame "$programa" >>"$scratch/programa"
done
mediana() { sort -n "$1" | sed -n 3p; }
echo "launcher: $(tr '\n' ' ' <"$scratch/lanzador")"
echo "program:  $(tr '\n' ' ' <"$scratch/programa")"
l=$(mediana "$scratch/lanzador")
p=$(mediana "$scratch/programa")
echo "first menu frame, median of 5: installed launcher $l s, its program $p s, $(echo "$l $p" | awk '{printf "%+.3f", $1 - $2}') s"
