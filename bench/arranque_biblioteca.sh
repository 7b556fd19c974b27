#!/bin/sh
# Start-up to the first menu frame with the built-in songs alone, then with
# 1,000 songs of one's own already in the cache (a first start charts them;
# the one measured finds them all there). Run under an X server of its own:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/arranque_biblioteca.sh build data
set -eu
build=$(cd "$1" && pwd)
copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
cp -r "$2"/. "$copia/juego"
rm -f "$copia/juego/tres-trastes.cfg"
printf '\200\000' >"$copia/juego/save.dat"  # a stored volume: no instruction pages
cd "$copia/juego"
echo "built-in songs alone:"
"$build/tres-trastes-arranque" -- "$build/tres-trastes"

# A thousand small songs, each of music of its own.
"$build/trastes-canciones-de-prueba" "$copia/propias" 1000
printf '[library]\nfolder1 = %s/propias\n' "$copia" >tres-trastes.cfg
"$build/tres-trastes" --songs >/dev/null  # the first start's charting
echo "with 1,000 songs of one's own, cached: $(ls cache | wc -l) files in the cache"
"$build/tres-trastes-arranque" -- "$build/tres-trastes"
