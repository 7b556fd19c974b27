#!/bin/sh
# The installed game as a player meets it: installed into a scratch prefix,
# started through its launcher in a real window of its own X server, with a
# scratch home. The player's files go to their own directory and nowhere else,
# a read-only prefix is no hindrance, and a player's directory that cannot be
# made stops the game with a message and status 1.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
chmod 755 "$scratch"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# An X server of its own, so no other test takes the keyboard focus.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
launcher=$prefix/games/tres-trastes
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | sort); }
snapshot >"$scratch/prefix.before"

# Root may write anywhere: a read-only prefix is read-only to "nobody".
as_player=""
[ "$(id -u)" = 0 ] && as_player="setpriv --reuid=65534 --regid=65534 --clear-groups"

key() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

window() { xwininfo -root -tree | awk '/ 640x480\+/ { print $1; exit }'; }

# What the window shows, as a sum: the same picture, the same sum.
picture() { xwd -silent -id "$(window)" 2>/dev/null | md5sum; }

# press KEY: the key, then the wait until the window shows a new picture that
# holds (a held key's cap lights only while it is down), however slow the
# build or busy the machine. Fails when no new screen comes in 30 s.
press() {
    before=$(picture)
    key "$1"
    for _ in $(seq 100); do
        now=$(picture)
        sleep 0.2
        [ "$now" != "$before" ] && [ "$now" = "$(picture)" ] && return 0
    done
    fail "$case: $1 brought no new screen"
}

# The window shows something other than black: the game has drawn a screen
# and reads its keys.
drawn() {
    win=$(window)
    [ -n "$win" ] || return 1
    mean=$(xwd -silent -id "$win" | convert xwd:- -format '%[fx:int(mean*1000)]' info: 2>/dev/null)
    [ "${mean:-0}" -gt 20 ]
}

# start AS ENV...: the launcher in the background, as the player AS would.
start() {
    as=$1
    shift
    $as env "$@" "$launcher" >"$scratch/out" 2>&1 &
    game=$!
}

# ends SECONDS: status is the game's exit status, or "hung" after SECONDS.
ends() {
    for _ in $(seq $(($1 * 10))); do
        if ! kill -0 "$game" 2>/dev/null; then
            wait "$game"
            status=$?
            return
        fi
        sleep 0.1
    done
    kill -9 "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    status=hung
}

wait_drawn() {
    for _ in $(seq 300); do drawn && return 0; sleep 0.1; done
    return 1
}

bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }

# Units of the options menu's volume gauge: each is two columns of warm
# colour on the gauge's middle row, in a trough otherwise dark.
gauge_units() {
    xwd -silent -id "$(window)" | convert xwd:- -crop 96x1+401+131 -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),.*/\1/p' | awk '$1 > 200 { n++ } END { print n / 2 }'
}

# first_run CASE AS DIR ENV...: the first start shows the instructions, five
# pages turned with Enter, then the main menu, quit with Escape; the volume is
# stored in the player's directory DIR.
first_run() {
    case=$1 as=$2 dir=$3
    shift 3
    start "$as" "$@"
    wait_drawn || fail "$case: the first instruction page was never drawn"
    for _ in 1 2 3 4 5; do press Return; done
    key Escape
    ends 20
    [ "$status" = 0 ] || { fail "$case: first start ended with '$status'"; cat "$scratch/out"; }
    [ "$(bytes "$dir/save.dat")" = 8000 ] ||
        fail "$case: $dir/save.dat holds '$(bytes "$dir/save.dat")', not 80 00"
}

# second_run CASE AS DIR ENV...: a stored volume of 42 is read: the main menu
# comes at once, and the options gauge shows 42 / 8 + 1 units.
second_run() {
    case=$1 as=$2 dir=$3
    shift 3
    printf '\052\000' >"$dir/save.dat"
    start "$as" "$@"
    wait_drawn || fail "$case: the main menu was never drawn"
    press Down
    press Return
    units=$(gauge_units)
    [ "$units" = 6 ] || fail "$case: the options gauge shows $units units, not the 6 of the stored 42"
    press Escape
    key Escape
    ends 20
    [ "$status" = 0 ] || { fail "$case: second start ended with '$status'"; cat "$scratch/out"; }
    [ "$(bytes "$dir/save.dat")" = 2a00 ] || fail "$case: save.dat changed to '$(bytes "$dir/save.dat")'"
}

# close_box CASE: the launcher's message box appears, and Enter closes it.
# A busy machine may take seconds to map it: up to 30 s.
close_box() {
    box=""
    for _ in $(seq 300); do
        box=$(xdotool search --name '^xmessage$' 2>/dev/null | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$1: no message box"
    [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return
}

unchanged_prefix() {
    snapshot | diff "$scratch/prefix.before" - >/dev/null || { fail "$1: the prefix changed:"; snapshot | diff "$scratch/prefix.before" -; }
}

# A player with no XDG_DATA_HOME: ~/.local/share/tres-trastes.
home=$scratch/home1
mkdir -p "$home"
player=$home/.local/share/tres-trastes
first_run "no XDG_DATA_HOME" "" "$player" -u XDG_DATA_HOME HOME="$home"
[ -L "$player/gfx" ] && [ "$(readlink -f "$player/gfx")" = "$(readlink -f "$prefix/share/games/tres-trastes/gfx")" ] ||
    fail "the player's gfx is not a link to the shared data"
second_run "no XDG_DATA_HOME" "" "$player" -u XDG_DATA_HOME HOME="$home"
unchanged_prefix "no XDG_DATA_HOME"

# The install moved as a whole, as an upgrade moves the shared files: the
# player's links follow on the next start.
mv "$prefix" "$scratch/moved"
prefix=$scratch/moved
launcher=$prefix/games/tres-trastes
second_run "a moved prefix" "" "$player" -u XDG_DATA_HOME HOME="$home"
[ "$(readlink "$player/gfx")" = "$prefix/share/games/tres-trastes/gfx" ] ||
    fail "a moved prefix: the player's gfx links to '$(readlink "$player/gfx")'"

# A player with XDG_DATA_HOME: their files go there, none to ~/.local.
home=$scratch/home2
mkdir -p "$home"
player=$scratch/xdg/tres-trastes
first_run "XDG_DATA_HOME" "" "$player" HOME="$home" XDG_DATA_HOME="$scratch/xdg"
second_run "XDG_DATA_HOME" "" "$player" HOME="$home" XDG_DATA_HOME="$scratch/xdg"
[ -e "$home/.local" ] && fail "with XDG_DATA_HOME set the game wrote into ~/.local"
unchanged_prefix "XDG_DATA_HOME"

# A read-only prefix, the game run by a player who owns only their home.
chmod -R a-w "$prefix"
snapshot >"$scratch/prefix.before"
home=$scratch/home3
mkdir -p "$home"
[ -n "$as_player" ] && chown 65534:65534 "$home"
player=$home/.local/share/tres-trastes
first_run "read-only prefix" "$as_player" "$player" -u XDG_DATA_HOME HOME="$home"
second_run "read-only prefix" "$as_player" "$player" -u XDG_DATA_HOME HOME="$home"
unchanged_prefix "read-only prefix"

# A file where the player's directory should be: the message on stderr and in
# a message box, closed with Enter, then status 1, and no game.
home=$scratch/home4
mkdir -p "$home/.local/share"
echo "a player's note" >"$home/.local/share/tres-trastes"
start "" -u XDG_DATA_HOME HOME="$home"
close_box "a file in the way"
ends 10
[ "$status" = 1 ] || fail "a file in the way: status '$status', not 1"
grep -q "Tres Trastes cannot start: the player's directory $home/.local/share/tres-trastes cannot be made" "$scratch/out" ||
    { fail "a file in the way: no message on stderr:"; cat "$scratch/out"; }
[ "$(cat "$home/.local/share/tres-trastes")" = "a player's note" ] || fail "a file in the way: the file changed"

# A read-only home, and no display to show a box on: the message and status 1.
home=$scratch/home5
mkdir -p "$home"
[ -n "$as_player" ] && chown 65534:65534 "$home"
chmod 555 "$home"
start "$as_player" -u XDG_DATA_HOME -u DISPLAY HOME="$home"
ends 10
[ "$status" = 1 ] || fail "a read-only home: status '$status', not 1"
grep -q "Tres Trastes cannot start: the player's directory .* cannot be made" "$scratch/out" ||
    { fail "a read-only home: no message on stderr:"; cat "$scratch/out"; }
[ -z "$(ls -A "$home")" ] || fail "a read-only home: something was written into it"
unchanged_prefix "a player's directory that cannot be made"

# The player's own entries beside the launcher's links: a songs folder of
# theirs, a save.dat link to an unplugged drive, a link of their own that
# points nowhere, a gfx link to a folder of theirs. The launcher links only
# what is free and leaves each of these as it was. With no display the game
# ends at once, before it writes anything.
home=$scratch/home6
player=$home/.local/share/tres-trastes
mkdir -p "$player/songs" "$home/my-gfx"
echo "my song" >"$player/songs/mine.txt"
ln -s /media/unplugged/save.dat "$player/save.dat"
ln -s /nowhere/at/all "$player/my-link"
ln -s "$home/my-gfx" "$player/gfx"
start "" -u XDG_DATA_HOME -u DISPLAY HOME="$home"
wait "$game"
[ -d "$player/songs" ] && [ ! -L "$player/songs" ] && [ "$(cat "$player/songs/mine.txt")" = "my song" ] ||
    fail "the player's songs folder was touched"
[ "$(readlink "$player/save.dat")" = /media/unplugged/save.dat ] || fail "the player's dangling save.dat link was touched"
[ "$(readlink "$player/my-link")" = /nowhere/at/all ] || fail "the player's own dangling link was touched"
[ "$(readlink "$player/gfx")" = "$home/my-gfx" ] || fail "the player's gfx link was replaced"
for entry in "$prefix/share/games/tres-trastes"/*; do
    name=$(basename "$entry")
    case "$name" in songs|gfx) continue ;; esac
    [ "$(readlink "$player/$name")" = "$entry" ] || fail "the shared $name was not linked beside the player's entries"
done
# A link of the launcher's own that the player has since pointed elsewhere is theirs.
ln -sfn "$home/my-gfx" "$player/video"
start "" -u XDG_DATA_HOME -u DISPLAY HOME="$home"
wait "$game"
[ "$(readlink "$player/video")" = "$home/my-gfx" ] || fail "a link the player changed was made the launcher's again"

# HOME or XDG_DATA_HOME that is no absolute path: refused, nothing made.
mkdir -p "$scratch/cwd"
for env in "-u XDG_DATA_HOME HOME=-rf" "HOME=$home XDG_DATA_HOME=relative/data"; do
    (cd "$scratch/cwd" && env -u DISPLAY $env "$launcher" >"$scratch/out" 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "$env: status '$status', not 1"
    grep -q "Tres Trastes cannot start: .* not an absolute path" "$scratch/out" || { fail "$env: no message:"; cat "$scratch/out"; }
    [ -z "$(ls -A "$scratch/cwd")" ] || fail "$env: made $(ls -A "$scratch/cwd") in the current directory"
done

# The program missing from an install whose path holds a backslash: the
# whole message, in a message box too, then status 1.
broken='back\cslash'
cp -a "$prefix" "$scratch/$broken"
chmod -R u+w "$scratch/$broken"
rm -- "$scratch/$broken/lib/games/tres-trastes/tres-trastes" || fail "the program is not where the install puts it"
home=$scratch/home7
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" "$scratch/$broken/games/tres-trastes" >"$scratch/out" 2>&1 &
game=$!
close_box "a missing program"
ends 10
[ "$status" = 1 ] || fail "a missing program: status '$status', not 1"
grep -qF "Tres Trastes cannot start: the program is not found beside $scratch/$broken/games." "$scratch/out" ||
    { fail "a missing program: the message is not whole:"; cat "$scratch/out"; }

# A start with the links in place runs a fixed handful of programs, none
# per shared entry: each call of the tools the launcher may use is logged.
home=$scratch/home8
mkdir -p "$home" "$scratch/tools"
env -u XDG_DATA_HOME -u DISPLAY HOME="$home" "$launcher" --version >/dev/null 2>&1 ||
    fail "--version through the launcher failed"
for tool in readlink basename dirname find ln rm mv mkdir cat sed; do
    printf '#!/bin/sh\necho %s >>"%s"\nexec %s "$@"\n' "$tool" "$scratch/calls" "$(command -v "$tool")" \
        >"$scratch/tools/$tool"
    chmod +x "$scratch/tools/$tool"
done
: >"$scratch/calls"
env -u XDG_DATA_HOME -u DISPLAY HOME="$home" PATH="$scratch/tools:$PATH" "$launcher" --version \
    >"$scratch/out" 2>&1 || { fail "a steady start failed:"; cat "$scratch/out"; }
[ "$(wc -l <"$scratch/calls")" -le 3 ] ||
    fail "a steady start ran $(wc -l <"$scratch/calls") programs: $(tr '\n' ' ' <"$scratch/calls")"

[ "$failures" = 0 ] && echo "all install cases passed"
exit "$failures"
