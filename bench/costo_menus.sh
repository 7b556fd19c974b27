#!/bin/sh
# Processor time of the whole game process on each menu screen while nobody
# touches a key, in a real window: the main menu, the song list and the
# options with their test tune. Run under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/costo_menus.sh build/tres-trastes data [SECONDS]
set -eu
. "$(dirname "$0")/juego_en_copia.sh"

tecla() { xdotool keydown "$1" sleep 0.1 keyup "$1"; sleep 1; }
medir() {
    sleep 2  # the screen settles, the tune's instruments load
    antes=$(ticks)
    sleep "$segundos"
    echo "$1: $(por_ciento "$antes" "$(ticks)" "$segundos") % of a core"
}

medir "main menu"
tecla Return
medir "song list"
tecla Escape
tecla Down
tecla Return
medir "options, test tune playing"
