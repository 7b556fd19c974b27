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

# Bad settings stop the command before it writes anything.
"$chart" --max-chord 5 "$cancion" "$tmp/x.dat" 2>/dev/null && falla "--max-chord 5 accepted"
[ -e "$tmp/x.dat" ] && falla "a chart was written despite a bad setting"

[ "$fallas" -eq 0 ] && echo "all chart command checks passed"
[ "$fallas" -eq 0 ]
