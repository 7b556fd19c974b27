#!/bin/sh
# Installs the Debian packages of the lists given (debian-packages.txt when
# none is) that are not yet installed; through sudo when not run as root.
# Does nothing when all are there.
#   install-packages.sh                      what the game needs to build and play
#   install-packages.sh LIST...              those lists, e.g. both for the tests
set -eu
[ "$#" -gt 0 ] || set -- "$(dirname "$0")/debian-packages.txt"
missing=""
for package in $(sed -e 's/#.*//' "$@"); do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "Installing Debian packages:$missing"
as_root=""
[ "$(id -u)" = 0 ] || as_root=sudo
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
