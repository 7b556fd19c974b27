#!/bin/sh
# The chart command as a player uses it: listing a song's parts, charting a
# part, checking the result, and refusing a bad chart with its faults.
# Usage: comando.sh TRASTES_CHART DATA_DIR SONG_MIDI (a song of the data
# tree, its lead on track 1, channel 1)
set -u
chart=$1
datos=$2
cancion=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallas=0
falla() { echo "FAIL: $*"; fallas=$((fallas + 1)); }

# The parts of a song, with the options that pick each.
"$chart" --list "$cancion" >"$tmp/lista" || falla "--list failed"
grep -q -- "--track 1 --channel 1 .* lead" "$tmp/lista" || falla "--list does not show the lead: $(cat "$tmp/lista")"

# Charting a part of a song into a chart of one's own, then checking it.
"$chart" --difficulty medium --track 1 --channel 1 --data "$datos" \
    "$cancion" "$tmp/mine.dat" >"$tmp/salida" || falla "charting failed: $(cat "$tmp/salida")"
grep -q "^playable" "$tmp/salida" || falla "the report does not end playable"
grep -q "^notes: [1-9]" "$tmp/salida" || falla "the report has no note count"
[ -s "$tmp/mine.dat" ] || falla "no chart was written"
"$chart" --check --difficulty medium --data "$datos" "$tmp/mine.dat" >"$tmp/revision" ||
    falla "the chart just made does not pass --check"
cmp -s "$tmp/salida" "$tmp/revision" && falla "--check printed the charting line too"

# A chart with two notes due on the same tick: refused, with the fault named.
printf '\000\002\000\001\000\077\000\310\000\002\000\077\000\310' >"$tmp/bad.dat"
"$chart" --check --data "$datos" "$tmp/bad.dat" >"$tmp/mala" && falla "--check passed a bad chart"
grep -q "FAULT: notes 0 and 1 are both due at tick 200" "$tmp/mala" || falla "the fault is not named: $(cat "$tmp/mala")"
grep -q "^NOT PLAYABLE" "$tmp/mala" || falla "a bad chart is not called unplayable"

# A chart whose length disagrees with its count is not read at all.
printf '\000\003\000\001\000\077\000\310' >"$tmp/corto.dat"
"$chart" --check --data "$datos" "$tmp/corto.dat" >/dev/null 2>"$tmp/error" && falla "a short chart passed"
grep -q "announces 3 notes" "$tmp/error" || falla "the short chart's fault is not named: $(cat "$tmp/error")"

# A hostile chart, 65,535 copies of one note: its faults are counted, not
# listed pair by pair (billions of them).
printf '\000\001\000\001\000\212' >"$tmp/una"
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do cat "$tmp/una" "$tmp/una" >"$tmp/dos" && mv "$tmp/dos" "$tmp/una"; done
{ printf '\377\377'; head -c $((6 * 65535)) "$tmp/una"; } >"$tmp/iguales.dat"
"$chart" --check --data "$datos" "$tmp/iguales.dat" >"$tmp/iguales" && falla "65,535 notes on one tick passed"
grep -q "^FAULT: \.\.\. and 2147385340 more faults like the ones above" "$tmp/iguales" ||
    falla "the pairs within reach are not counted: $(head -c 3000 "$tmp/iguales")"
[ "$(wc -c <"$tmp/iguales")" -lt 4096 ] || falla "the report of 65,535 notes is $(wc -c <"$tmp/iguales") bytes"

# What is no regular file is refused at once, with its kind, never read.
mkfifo "$tmp/tubo"
for caso in "$tmp/tubo:a named pipe" "/dev/zero:a device" "$tmp:a folder"; do
    ruta=${caso%%:*}
    timeout 10 "$chart" --check --data "$datos" "$ruta" >/dev/null 2>"$tmp/error"
    [ $? -eq 1 ] || falla "--check $ruta did not fail at once"
    grep -q "is ${caso#*:}, not a regular file" "$tmp/error" || falla "$ruta: $(cat "$tmp/error")"
done

# Bad settings stop the command before it writes anything.
"$chart" --max-chord 5 "$cancion" "$tmp/x.dat" 2>/dev/null && falla "--max-chord 5 accepted"
[ -e "$tmp/x.dat" ] && falla "a chart was written despite a bad setting"

[ "$fallas" -eq 0 ] && echo "all chart command checks passed"
[ "$fallas" -eq 0 ]
