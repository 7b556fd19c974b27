#!/bin/sh
# The command line, as a player types it: --help prints the usage naming
# every option and exits 0, --version the project's version, and a line the
# game cannot read prints the usage on the standard error and exits 2, all
# without a window. The manual page names every option too.
# Usage: linea_test.sh GAME VERSION MANUAL
set -u
game=$1
version=$2
manual=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallas=0
falla() { echo "FAIL: $*"; fallas=$((fallas + 1)); }
opciones="--window --fullscreen --scale --songs --help --version"

# run ARGS...: the game with no display, its status in $estado.
run() {
    DISPLAY= "$game" "$@" >"$tmp/out" 2>"$tmp/err"
    estado=$?
}

for ayuda in --help "--window --help" "--songs --help"; do
    # shellcheck disable=SC2086
    run $ayuda
    [ "$estado" = 0 ] || falla "$ayuda exits $estado"
    [ -s "$tmp/err" ] && falla "$ayuda writes on the standard error: $(cat "$tmp/err")"
    head -n 1 "$tmp/out" | grep -q '^usage: tres-trastes' || falla "$ayuda prints no usage: $(cat "$tmp/out")"
    for o in $opciones; do
        grep -q -- "^ *$o\\b" "$tmp/out" || falla "$ayuda does not name $o"
    done
done
cat "$tmp/out"

run --version
[ "$estado" = 0 ] || falla "--version exits $estado"
[ "$(cat "$tmp/out")" = "tres-trastes $version" ] || falla "--version says '$(cat "$tmp/out")', not tres-trastes $version"

for mala in --bogus -x stray "--scale" "--window --bogus" "--songs extra" "--help=1"; do
    # shellcheck disable=SC2086
    run $mala
    [ "$estado" = 2 ] || falla "'$mala' exits $estado, not 2"
    [ -s "$tmp/out" ] && falla "'$mala' writes on the standard output: $(cat "$tmp/out")"
    head -n 1 "$tmp/err" | grep -q '^tres-trastes: ' || falla "'$mala' does not say what is wrong: $(cat "$tmp/err")"
    grep -q '^usage: tres-trastes' "$tmp/err" || falla "'$mala' prints no usage on the standard error"
done

for o in $opciones; do
    grep -q -- "$(printf '%s' "$o" | sed 's/-/\\\\-/g')" "$manual" || falla "the manual page does not name $o"
done
[ "$fallas" = 0 ] && echo "every option named, every status right"
exit "$fallas"
