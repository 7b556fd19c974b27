#!/bin/sh
# Runs the soak in a scratch copy of the data tree, in an X server of its
# own, with the sanitizers' options, and with sound: the library's ALSA
# driver plays into a silent device of its own, chosen by name in the home
# directory's allegro.cfg, so the synthesiser runs as on a player's machine.
# Usage: soak.sh SOAK DATA_DIR SANITIZER_ENV [SECONDS]
set -u
soak=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d "${TEST_TMPDIR:-/tmp}/trastes-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$2" "$scratch/data" || exit 1
# A settings file, so the first start's instruction pages do not wait.
printf '\200\000' >"$scratch/data/save.dat"
mkdir "$scratch/home"
printf 'pcm.trastes_silencio { type null }\n' >"$scratch/alsa.conf"
printf '[sound]\nalsa_device = trastes_silencio\n' >"$scratch/home/allegro.cfg"
env $3 HOME="$scratch/home" ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$scratch/alsa.conf" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$soak" "$scratch/data" ${4:-}
status=$?
[ "$status" = 0 ] && echo "the soak passed" || echo "FAIL: the soak ended with status $status"
exit "$status"
