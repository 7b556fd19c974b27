#!/bin/sh
# Processor time and resident memory of the whole game while it plays, over
# the same span, a song of its own recordings (a five-fret song of Debian's
# packs, package fretsonfire-songs-muldjord) and a MIDI song of the game's,
# each struck by the scripted perfect player (bench/medir_juego.cpp), then
# the difference. Under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/costo_cancion.sh build data [SECONDS] [SONG] [PRACTICE]
# With PRACTICE (a percent, 50 to 90) the song of its own recordings is also
# measured in a practice at that speed, over the same span of the player's time.
# Both play in a copy of the data tree whose tres-trastes.cfg names the
# packs' folder, so that the data tree itself is left as it was, into the
# paced test card run as a process of its own (bench/tarjeta.cpp). The game
# plays into ALSA's default device, so an ALSA configuration of the copy's,
# given to these two processes alone, makes the card their default.
set -eu
medir=$(cd "$1" && pwd)/tres-trastes-medir
tarjeta=$(cd "$1" && pwd)/trastes-tarjeta
segundos=${3:-60}
cancion=${4:-chaos_god}
practica=${5:-}
copia=$(mktemp -d)
salida=$copia/medida.txt
trap 'kill "$pid_tarjeta" 2>/dev/null; rm -rf "$copia"' EXIT
cp -r "$2"/. "$copia"
rm -f "$copia/tres-trastes.cfg"
printf '[library]\nfolder1 = /usr/share/games/fretsonfire/data/songs\n' >"$copia/tres-trastes.cfg"
printf 'pcm.!default "trastes_tarjeta"\n' >"$copia/defecto.conf"
"$tarjeta" "$copia" >"$copia/tarjeta.txt" &
pid_tarjeta=$!
until [ -s "$copia/tarjeta.txt" ]; do sleep 0.1; done
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$(head -1 "$copia/tarjeta.txt"):$copia/defecto.conf"

# The whole process's share of a core, as the measuring program prints it.
cpu() { awk '/^whole process CPU/ {print $4}' "$salida"; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$medir" 2 --seconds "$segundos" --in "$copia" >"$salida" 2>/dev/null
grep -E '^(song|wall|whole|resident|notes)' "$salida"
midi=$(cpu)
"$medir" "$cancion" --seconds "$segundos" --in "$copia" >"$salida" 2>/dev/null
grep -E '^(song|wall|whole|resident|notes)' "$salida"
plena=$(cpu)
echo "its own recordings cost $(echo "$midi $plena" | awk '{printf "%+.1f", $2 - $1}') % of a core beyond the MIDI song"
if [ -n "$practica" ]; then
  "$medir" "$cancion" --seconds "$segundos" --in "$copia" --practice "$practica" >"$salida" 2>/dev/null
  grep -E '^(song|wall|whole|resident|notes)' "$salida"
  echo "a practice at $practica % costs $(echo "$plena $(cpu)" | awk '{printf "%+.1f", $2 - $1}') % of a core beyond full speed"
fi
kill "$pid_tarjeta"
wait "$pid_tarjeta" || true
echo "the card: $(tail -1 "$copia/tarjeta.txt")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
