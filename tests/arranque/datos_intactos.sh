#!/bin/sh
# No test writes into the data tree: the suite runs beside a player's own
# files there (played from the build tree, the game keeps its settings in
# it). Before the suite, `antes` writes down every file of the tree with its
# size and time; after it, `despues` fails on any file made, changed or
# removed since.
# Usage: datos_intactos.sh antes|despues DATA_DIR LIST_FILE
set -u
modo=$1
data=$2
lista=$3

inventario() {
    (cd "$data" && find . -printf '%p %s %T@\n' | sort)
}

case $modo in
antes)
    inventario >"$lista"
    ;;
despues)
    if ! inventario | diff "$lista" - >"$lista.diferencias"; then
        echo "FAIL: the tests wrote into $data (<: before them, >: after them):"
        cat "$lista.diferencias"
        exit 1
    fi
    echo "the tests left $data as they found it"
    ;;
*)
    echo "usage: $0 antes|despues DATA_DIR LIST_FILE" >&2
    exit 2
    ;;
esac
