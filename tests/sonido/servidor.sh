#!/bin/sh
# A desktop sound server of the test's own, as a player's desktop runs one:
#   servidor.sh pipewire   DIR        PipeWire with WirePlumber and its
#                                     PulseAudio service, on a session bus
#   servidor.sh pulseaudio DIR CACHE  PulseAudio itself
#   servidor.sh parar      DIR        stops what DIR's servers are
# Everything lives under DIR (runtime directory, home, bus), so nothing of
# the machine's own sound changes and two runs never meet. Each server gets
# a null sink "trastes" at 44,100 Hz, the game's rate, made the default; a
# client reaches it with PULSE_SERVER=unix:DIR/run/pulse/native.
#
# PulseAudio's Debian package would also make ALSA's default device its own
# whenever it runs (/etc/alsa/conf.d/99-pulse.conf), for every program on
# the machine: it is not installed but unpacked into CACHE, and run from
# there; its libraries are among the project's packages.
set -eu
orden=$1
dir=$2

parar() {
    [ -f "$dir/pids" ] || return 0
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$dir/pids"
    rm -f "$dir/pids"
}

esperar_al_servidor() {
    i=0
    until PULSE_SERVER="unix:$dir/run/pulse/native" pactl info >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "the $orden server did not start: see $dir/*.log" >&2; exit 1; }
        sleep 0.1
    done
}

# Desktops run their sound server at a real-time priority (through rtkit),
# above programs, as the tests run the game (tarjeta_pautada.h): where the
# system allows it, so do these, so that builds sharing the machine cannot
# starve the server and pass for gaps of the game's.
prioridad=""
if chrt -f 2 true 2>/dev/null; then prioridad="chrt -f 2"; fi

fondo() { # log command...: starts a server in the background, noting its pid
    log=$1
    shift
    $prioridad "$@" >"$dir/$log" 2>&1 &
    echo $! >>"$dir/pids"
}

case $orden in
parar)
    parar
    exit 0
    ;;
pipewire | pulseaudio) ;;
*)
    echo "usage: $0 pipewire|pulseaudio|parar DIR [CACHE]" >&2
    exit 2
    ;;
esac

parar
mkdir -p "$dir/run/pulse" "$dir/home"
chmod 700 "$dir/run"
export XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER

if [ "$orden" = pipewire ]; then
    fondo dbus.log dbus-daemon --session --nofork --address="unix:path=$dir/run/bus"
    i=0
    until [ -S "$dir/run/bus" ]; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "the session bus did not start: see $dir/dbus.log" >&2; exit 1; }
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus"
    fondo pipewire.log pipewire
    fondo wireplumber.log wireplumber
    PIPEWIRE_DEBUG="2,mod.protocol-pulse:4" fondo pipewire-pulse.log pipewire-pulse
else
    cache=$3
    if [ ! -x "$cache/usr/bin/pulseaudio" ]; then
        mkdir -p "$cache"
        (cd "$cache" && apt-get download -q pulseaudio >/dev/null 2>&1) ||
            { echo "cannot fetch Debian's pulseaudio package" >&2; exit 1; }
        dpkg-deb -x "$cache"/pulseaudio_*.deb "$cache"
    fi
    modulos=$(echo "$cache"/usr/lib/pulse-*/modules)
    cat >"$dir/servidor.pa" <<EOF
load-module module-native-protocol-unix socket=$dir/run/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=trastes rate=44100 channels=2
set-default-sink trastes
EOF
    fondo pulseaudio.log env LD_LIBRARY_PATH="$cache/usr/lib/x86_64-linux-gnu/pulseaudio:$modulos" \
        "$cache/usr/bin/pulseaudio" -n -F "$dir/servidor.pa" -p "$modulos" \
        --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr --log-level=debug
fi
esperar_al_servidor
export PULSE_SERVER="unix:$dir/run/pulse/native"
if [ "$orden" = pipewire ]; then
    pactl load-module module-null-sink sink_name=trastes rate=44100 channels=2 \
        >/dev/null
    pactl set-default-sink trastes
fi
