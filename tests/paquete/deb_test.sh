#!/bin/sh
# The .deb as make deb builds it: the installed layout, no player's file in
# it, dependencies found by dpkg-shlibdeps, no lintian error, and a desktop
# entry, metainfo and manual page that their own checkers accept.
# Usage: deb_test.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$scratch"/tres-trastes_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package made"; exit 1; }

dpkg-deb --contents "$deb" | awk '{ print $1, $6 }' | sed 's| \./| /|' >"$scratch/contents"
# mode path: what the package must hold, as a player's system lays it out.
while read -r mode path; do
    grep -qx -- "$mode $path" "$scratch/contents" || fail "the package lacks $mode $path"
done <<'EOF'
-rwxr-xr-x /usr/games/tres-trastes
-rwxr-xr-x /usr/lib/games/tres-trastes/tres-trastes
-rw-r--r-- /usr/share/games/tres-trastes/gfx/menu.dat
-rw-r--r-- /usr/share/games/tres-trastes/patches.dat
-rw-r--r-- /usr/share/applications/tres-trastes.desktop
-rw-r--r-- /usr/share/metainfo/org.trestrastes.TresTrastes.metainfo.xml
-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/tres-trastes.svg
-rw-r--r-- /usr/share/icons/hicolor/16x16/apps/tres-trastes.png
-rw-r--r-- /usr/share/icons/hicolor/32x32/apps/tres-trastes.png
-rw-r--r-- /usr/share/icons/hicolor/48x48/apps/tres-trastes.png
-rw-r--r-- /usr/share/icons/hicolor/64x64/apps/tres-trastes.png
-rw-r--r-- /usr/share/icons/hicolor/128x128/apps/tres-trastes.png
-rw-r--r-- /usr/share/icons/hicolor/256x256/apps/tres-trastes.png
-rw-r--r-- /usr/share/man/man6/tres-trastes.6.gz
-rw-r--r-- /usr/share/doc/tres-trastes/copyright
-rw-r--r-- /usr/share/doc/tres-trastes/changelog.gz
EOF
for kind in songs video; do
    grep -q " /usr/share/games/tres-trastes/$kind/." "$scratch/contents" || fail "the package has no $kind"
done
grep -E '/(save\.dat|tres-trastes\.cfg.*|README\.md)$' "$scratch/contents" &&
    fail "the package holds a player's file or the data tree's note"
grep -v ' /usr/' "$scratch/contents" | grep -v ' /$' && fail "the package installs outside /usr"

depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends" | grep -q 'liballegro4.4 (>=' || fail "Depends does not name the library: '$depends'"

# Lintian's errors fail; its warnings are shown for the record.
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
grep -v 'running with root privileges' "$scratch/lintian"
grep -q '^E: ' "$scratch/lintian" && fail "lintian reports errors"

dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/tres-trastes.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/org.trestrastes.TresTrastes.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
# The manual page, as man shows it: no warning from the formatter, and the
# sections a player looks for.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$scratch/root/usr/share/man/man6/tres-trastes.6.gz" \
    >"$scratch/man" 2>"$scratch/man.err"
[ -s "$scratch/man.err" ] && { fail "man warns:"; cat "$scratch/man.err"; }
for section in NAME SYNOPSIS CONTROLS FILES ENVIRONMENT; do
    grep -q "^$section" "$scratch/man" || fail "the manual page has no $section"
done

[ "$failures" = 0 ] && echo "the package holds $(wc -l <"$scratch/contents") entries; depends: $depends"
exit "$failures"
