#!/bin/sh
# freepats-to-gravis.sh TIMIDITY.cfg > default.cfg
# Rewrites a Timidity patch list (0-based programs after "bank 0", drum keys
# after "drumset 0", a "dir" line) in the Gravis default.cfg layout that
# Allegro and pat2dat read: programs numbered from 1, the drum keys inside a
# "129 begin_multipatch" ... "end_multipatch" section, each line "number
# file". Patch options such as amp= are dropped: the Gravis layout has none.
set -eu
awk '
    { sub(/#.*/, "") }
    $1 == "bank"    { section = "bank"; next }
    $1 == "drumset" { section = "drums"; next }
    NF >= 2 && $1 ~ /^[0-9]+$/ {
        if (section == "bank")
            print $1 + 1, $2
        else if (section == "drums")
            drums[++count] = $1 " " $2
    }
    END {
        print "129 begin_multipatch"
        for (i = 1; i <= count; i++)
            print drums[i]
        print "end_multipatch"
    }
' "$1"
