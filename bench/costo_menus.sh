#!/bin/sh
# Processor time of the whole game process on each menu screen while nobody
# touches a key, in a real window: the main menu, the song list and the
# options with their test tune. Run under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/costo_menus.sh build/tres-trastes data [SECONDS]
set -eu
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
segundos=${3:-10}
copia=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$copia"' EXIT
cp -r "$2"/. "$copia"
printf '\200\000' >"$copia/save.dat"  # a stored volume: no instruction pages
cd "$copia"
"$game" 2>/dev/null &
pid=$!
sleep 3

tecla() { xdotool keydown "$1" sleep 0.1 keyup "$1"; sleep 1; }
# user and system ticks of the process, all its threads
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
medir() {
    sleep 2  # the screen settles, the tune's instruments load
    antes=$(ticks)
    sleep "$segundos"
    despues=$(ticks)
    echo "$1: $(echo "$antes $despues $segundos $(getconf CLK_TCK)" |
        awk '{printf "%.2f", 100 * ($2 - $1) / $4 / $3}') % of a core"
}

medir "main menu"
tecla Return
medir "song list"
tecla Escape
tecla Down
tecla Return
medir "options, test tune playing"
