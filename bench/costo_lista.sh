#!/bin/sh
# Processor time of the whole game process on the song list while the cursor
# moves down ten entries a second, with whatever songs the data tree's copy
# lists: run it on a copy whose tres-trastes.cfg lists a folder of 10,000
# songs already charted (docs/performance.md). Under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/costo_lista.sh build/tres-trastes COPY [SECONDS]
set -eu
. "$(dirname "$0")/juego_en_copia.sh"

xdotool keydown Return sleep 0.1 keyup Return
sleep 2
antes=$(ticks)
desde=$(date +%s.%N)
veces=$((segundos * 10))
while [ "$veces" -gt 0 ]; do
    xdotool keydown Down sleep 0.05 keyup Down sleep 0.05
    veces=$((veces - 1))
done
despues=$(ticks)
segundos=$(echo "$desde $(date +%s.%N)" | awk '{print $2 - $1}')
echo "song list, ten entries a second: $(por_ciento "$antes" "$despues" "$segundos") % of a core"
