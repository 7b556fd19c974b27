#!/bin/sh
# `tres-trastes --songs` on real MIDI files that nobody on this team wrote,
# those of Debian's freedink-data: every one is listed, playable with how its
# chart plays or not playable with its reason, the listing exits 0 without a window, and a second
# listing charts nothing (the cache's charts keep their times). The songs of
# Debian's five-fret pack are listed with the difficulties they chart, the
# one the settings choose in brackets.
# Usage: listado_test.sh GAME DATA_DIR
set -u
game=$1
data=$2
songs=/usr/share/games/dink/dink/Sound
[ -d "$songs" ] || { echo "FAIL: $songs is missing: install freedink-data (tools/debian-packages-tests.txt)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallas=0
falla() { echo "FAIL: $*"; fallas=$((fallas + 1)); }

for part in gfx songs video; do ln -s "$data/$part" "$tmp/$part"; done
# A song.ini alone, and a five-fret folder without a recording: each listed
# with its reason, neither played as a MIDI song.
mias=$tmp/mias
mkdir -p "$mias/alone" "$mias/mute"
printf '[song]\nname = Alone\n' >"$mias/alone/song.ini"
printf '[song]\nname = Mute\n' >"$mias/mute/song.ini"
cp "$(find "$songs" -maxdepth 1 -iname '*.mid' | sort | head -n 1)" "$mias/mute/notes.mid"
printf '[library]\nfolder1 = %s\nfolder2 = %s\n' "$songs" "$mias" >"$tmp/tres-trastes.cfg"
( cd "$tmp" && DISPLAY= "$game" --songs >"$tmp/lista" 2>"$tmp/errores" ) ||
    falla "the listing did not exit 0: $(cat "$tmp/errores")"
cat "$tmp/lista"
find "$songs" -maxdepth 1 -iname '*.mid' | sort >"$tmp/archivos"
[ -s "$tmp/archivos" ] || falla "no MIDI file in $songs"
while read -r archivo; do
    linea=$(grep -F -- "$archivo:" "$tmp/lista")
    case "$linea" in
        *" notes/s, "*"% chords, busiest lane "*"%, longest gap "*" s, playable") ;;
        *", playable") falla "$archivo is playable without its chart's figures: '$linea'" ;;
        *", not playable: "?*) ;;
        *": refused: "?*) ;;
        *) falla "$archivo is not listed as playable or with a reason: '$linea'" ;;
    esac
done <"$tmp/archivos"
[ "$(grep -c '^built-in: ' "$tmp/lista")" -ge 1 ] || falla "the built-in songs are not listed"
grep -qxF "$mias/alone/song.ini: refused: no notes.mid or MIDI file beside it to play" "$tmp/lista" ||
    falla "a song.ini alone is not listed with its reason"
grep -q "^$mias/mute: .*, not playable: no song.ogg, guitar.ogg or rhythm.ogg\$" "$tmp/lista" ||
    falla "a five-fret folder without a recording is not listed with its reason"

ls -l --time-style=+%s.%N "$tmp/cache" >"$tmp/antes"
( cd "$tmp" && DISPLAY= "$game" --songs >"$tmp/lista2" 2>&1 ) || falla "the second listing failed"
ls -l --time-style=+%s.%N "$tmp/cache" >"$tmp/despues"
cmp -s "$tmp/antes" "$tmp/despues" || falla "the second listing wrote the cache again"
cmp -s "$tmp/lista" "$tmp/lista2" || falla "the second listing says something else"
pack=/usr/share/games/fretsonfire/data/songs
[ -d "$pack/muldjord" ] || falla "$pack/muldjord is missing: install fretsonfire-songs-muldjord (tools/debian-packages-tests.txt)"
for nivel in Easy Medium Hard Expert; do
    printf '[library]\nfolder1 = %s\ndifficulty = %s\n' "$pack" "$(echo "$nivel" | tr A-Z a-z)" \
        >"$tmp/tres-trastes.cfg"
    ( cd "$tmp" && DISPLAY= "$game" --songs >"$tmp/lista_$nivel" 2>&1 ) || falla "the listing at $nivel failed"
    [ "$(grep -c "^Songs by Muldjord: $pack/muldjord/" "$tmp/lista_$nivel")" = 4 ] ||
        falla "the pack's four songs are not listed: $(cat "$tmp/lista_$nivel")"
    grep "^Songs by Muldjord: " "$tmp/lista_$nivel" | while read -r linea; do
        # Each charts all four: the one chosen, alone in brackets, among them.
        marcados=$(printf '%s\n' "$linea" | grep -o '\[[A-Za-z]*\]' | tr '\n' ' ')
        todos=$(printf '%s\n' "$linea" | tr -d '[]')
        [ "$marcados" = "[$nivel] " ] && case "$todos" in *", Easy Medium Hard Expert, playable") ;; *) false ;; esac ||
            echo "at $nivel the listing marks '$marcados': $linea"
    done >"$tmp/fallas_$nivel"
    [ -s "$tmp/fallas_$nivel" ] && falla "$(cat "$tmp/fallas_$nivel")"
done
[ "$fallas" = 0 ] && echo "every file listed with its state"
exit "$fallas"
