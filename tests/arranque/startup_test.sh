#!/bin/sh
# Start-up as a player meets it: the built game in a scratch copy of the data
# tree, without a display, with a graphics mode that cannot be set, with a
# missing or damaged datafile, and in a real window at the desktop's depth.
# Usage: startup_test.sh GAME DATA_DIR
set -u
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh_copy() {
    rm -rf "$scratch/data" && cp -r "$data" "$scratch/data" && rm -f "$scratch/data/save.dat"
}

# expect_stop STATUS TEXT CASE COMMAND...: the game, run from the scratch data
# tree, ends with STATUS (not by a signal) and says TEXT on stderr. With no
# xmessage on the PATH the library's message box prints there instead.
expect_stop() {
    status=$1 text=$2 case=$3
    shift 3
    (cd "$scratch/data" && "$@" env PATH=/nonexistent "$game") >"$scratch/out" 2>&1
    got=$?
    [ "$got" = "$status" ] || fail "$case: exit status $got, expected $status"
    grep -q -- "$text" "$scratch/out" || { fail "$case: no '$text' in:"; cat "$scratch/out"; }
}

fresh_copy
expect_stop 255 "Tres Trastes cannot start: no display" "no display" env -u DISPLAY

# The library reads its driver choice from allegro.cfg in the home directory:
# a driver Xvfb lacks makes the graphics mode fail with the library's own text.
mkdir -p "$scratch/home"
printf '[graphics]\ngfx_card = DGA2\n' >"$scratch/home/allegro.cfg"
expect_stop 255 "Tres Trastes cannot start: DGA" "no graphics mode" env HOME="$scratch/home"

rm "$scratch/data/gfx/menu.dat"
expect_stop 1 "gfx/menu.dat is missing" "menu.dat missing" env

fresh_copy
size=$(wc -c <"$scratch/data/gfx/menu.dat")
head -c $((size / 2)) "$data/gfx/menu.dat" >"$scratch/data/gfx/menu.dat"
expect_stop 1 "gfx/menu.dat is damaged" "menu.dat cut to half" env

fresh_copy
last=$(dat "$scratch/data/gfx/menu.dat" -l | sed -n 's/^- [A-Z]* *- \([^ ]*\) *-.*/\1/p' | tail -n 1)
items=$(dat "$scratch/data/gfx/menu.dat" -l | grep -c '^- ')
dat "$scratch/data/gfx/menu.dat" -d "$last" -s1 >/dev/null
expect_stop 1 "gfx/menu.dat holds too few items: item $((items - 1))" "menu.dat without its last item" env

fresh_copy
printf 'garbage' | dd of="$scratch/data/gfx/howto.dat" bs=1 seek=40 conv=notrunc 2>/dev/null
expect_stop 1 "gfx/howto.dat is damaged" "howto.dat overwritten inside" env

# The volume-test tune with its lengths untouched, its first event made a
# note whose key byte is 0xFF: the library's player would write over the
# game's memory with it.
fresh_copy
tune=$(grep -obUa "MIDI" "$scratch/data/gfx/menu.dat" | head -n 1 | cut -d: -f1)
printf '\220\377\377' | dd of="$scratch/data/gfx/menu.dat" bs=1 seek=$((tune + 4 + 8 + 2 + 4 + 1)) \
    conv=notrunc 2>/dev/null
expect_stop 1 "gfx/menu.dat: item 5 (the volume-test tune) is a damaged MIDI tune" "menu.dat tune damaged" env

# A real 640x480 window, at the colour depth of the desktop. The desktop is
# an Xvfb of this test's own that names its display when it is ready
# (-displayfd), so that tests starting displays side by side never take the
# same number.
for depth in 16 24; do
    fresh_copy
    : >"$scratch/display"
    Xvfb -displayfd 3 -screen 0 "800x600x$depth" -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    xvfb=$!
    for i in $(seq 100); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$scratch/display")" sh -c '
        cd "$1" || exit 1
        PATH=/nonexistent "$2" 2>/dev/null & game=$!
        line=""
        for i in $(seq 100); do
            line=$(xwininfo -root -tree | grep "640x480+") && break
            sleep 0.1
        done
        [ -n "$line" ] && xwininfo -id "$(echo "$line" | awk "{print \$1}")" | sed -n "s/ *Depth: *//p"
        kill "$game"
        wait "$game"
        echo "ended by signal $(($? - 128))"' sh "$scratch/data" "$game" >"$scratch/depth"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    [ "$(head -n 1 "$scratch/depth")" = "$depth" ] ||
        fail "a $depth-bit desktop gave a window of depth '$(head -n 1 "$scratch/depth")'"
    # Asked to end (a logout, Ctrl+C), the game ends at once, even while loading.
    [ "$(tail -n 1 "$scratch/depth")" = "ended by signal 15" ] ||
        fail "SIGTERM: $(tail -n 1 "$scratch/depth")"
done

[ "$failures" = 0 ] && echo "all start-up cases passed"
exit "$failures"
