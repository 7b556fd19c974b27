# Sourced by the benchmarks that measure the whole game process in a real
# window: "$1" the game, "$2" the data tree, copied, in which it runs with a
# stored volume (no instruction pages), "$3" the seconds to measure (10).
# Gives $pid, ticks (the process's user and system ticks, all its threads)
# and por_ciento BEFORE AFTER SECONDS (the share of one core between them).
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
segundos=${3:-10}
copia=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$copia"' EXIT
cp -r "$2"/. "$copia"
printf '\200\000' >"$copia/save.dat"
cd "$copia"
"$game" 2>/dev/null &
pid=$!
sleep 3

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
por_ciento() {
    echo "$1 $2 $3 $(getconf CLK_TCK)" | awk '{printf "%.2f", 100 * ($2 - $1) / $4 / $3}'
}
