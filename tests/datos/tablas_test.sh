#!/bin/sh
# The build's table generator (tools/tablas) on songs of the test's own
# making: the song table follows the manifest, not the folders' order, its
# columns and the cue tables are aligned, and a manifest, title, cue or
# datafile table it cannot trust is refused with its reason and nothing
# written.
# Usage: tablas_test.sh TABLAS
set -u
tablas=$1
scratch=$(mktemp -d "${TEST_TMPDIR:-/tmp}/tablas.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fallos=0
falla() {
    echo "FAIL: $*"
    fallos=$((fallos + 1))
}

# Two animations and three songs: "zz" listed first, "ab" second, "nada" not.
videos=$scratch/videos
mkdir -p "$videos"
: >"$videos/fli2.txt"
: >"$videos/fli10.txt"
: >"$videos/otra.txt"
cancion() { # folder title cues...
    carpeta=$scratch/songs/$1
    mkdir -p "$carpeta"
    : >"$carpeta/score"
    : >"$carpeta/chart"
    printf '%s\n' "$2" >"$carpeta/title"
    shift 2
    printf '%s\n' "$@" >"$carpeta/cues"
}
buenas() {
    rm -rf "$scratch/songs"
    cancion ab 'Say "hi" \o/' '# tick file loop' '0 video/fli2.txt 1' '0 video/fli2.fli 1' '12345 video/fli10.fli keep'
    sed -i '2d' "$scratch/songs/ab/cues"
    cancion zz '  Zeta  ' '7 video/otra.fli 0'
    cancion nada 'Not listed' '0 video/fli2.fli 0'
    printf '# the list\nzz\n\n  ab  # second\n' >"$scratch/manifest"
}
generar() {
    rm -rf "$scratch/out"
    mkdir -p "$scratch/out"
    "$tablas" canciones "$scratch/manifest" "$videos" "$scratch/out" \
        "$scratch/songs/ab" "$scratch/songs/nada" "$scratch/songs/zz" 2>"$scratch/err"
}

buenas
generar || falla "sound songs were refused: $(cat "$scratch/err")"
cat >"$scratch/tabla.esperada" <<'FIN'
const archivos_de_cancion CANCIONES[CANCIONES_EN_LISTA] = {
    {"zz", "songs/zz.dat", "songs/zz.mid", "Zeta"},  // 0
    {"ab", "songs/ab.dat", "songs/ab.mid", "Say \"hi\" \\o/"},  // 1
};
FIN
cat >"$scratch/senales.esperadas" <<'FIN'
// Song 1, ab: "Say \"hi\" \\o/".
const senal_video senales_ab[] = {
    // tick  file               loop   (the first row: every tick up to 4)
    {     0, "video/fli2.fli", 1},
    { 12345, "video/fli10.fli", MANTENER},
};
FIN
cat >"$scratch/resto.esperado" <<'FIN'
const tabla_de_senales SENALES[CANCIONES_EN_LISTA] = {
    {senales_zz, int(std::size(senales_zz))},
    {senales_ab, int(std::size(senales_ab))},
};

const char *const ARCHIVOS_DE_ANIMACION[ANIMACIONES] = {
    "video/fli10.fli",
    "video/fli2.fli",
};
// clang-format on
FIN
cpp=$scratch/out/canciones.cpp
sed -n '/^const archivos_de_cancion/,/^};/p' "$cpp" | cmp -s - "$scratch/tabla.esperada" ||
    falla "the song table is not the manifest's, in columns: $(cat "$cpp")"
sed -n '/^\/\/ Song 1,/,/^};/p' "$cpp" | cmp -s - "$scratch/senales.esperadas" ||
    falla "song 1's cue table is not aligned as expected: $(cat "$cpp")"
sed -n '/^const tabla_de_senales/,$p' "$cpp" | cmp -s - "$scratch/resto.esperado" ||
    falla "the cue index or the animations are wrong: $(cat "$cpp")"
# A short tick still takes the column of four digits.
grep -qxF '    {    7, "video/otra.fli", 0},' "$cpp" || falla "song 0's one cue is not in a column of four: $(cat "$cpp")"
grep -q 'nada' "$cpp" && falla "a song the manifest does not list is in the table"
grep -qx 'constexpr int CANCIONES_EN_LISTA = 2;' "$scratch/out/canciones.h" ||
    falla "canciones.h does not count the two listed songs"
grep -qx 'constexpr int ANIMACIONES = 2;' "$scratch/out/canciones.h" ||
    falla "canciones.h does not count the two animations"

# Each case damages one file of the sound fixture; the refusal must quote
# its reason and leave nothing written.
# case | command that damages the fixture | what the refusal must say
while IFS='|' read -r nombre dano motivo; do
    buenas
    eval "$dano"
    if generar; then
        falla "$nombre: accepted"
    elif ! grep -qF -- "$motivo" "$scratch/err"; then
        falla "$nombre: refused without '$motivo': $(cat "$scratch/err")"
    elif [ -n "$(ls "$scratch/out")" ]; then
        falla "$nombre: refused, but wrote $(ls "$scratch/out")"
    fi
done <<'FIN'
sin_carpeta|echo otra >>"$scratch/manifest"|manifest: no song folder otra
dos_veces|echo zz >>"$scratch/manifest"|manifest: zz is listed twice
vacia|echo '# nothing' >"$scratch/manifest"|manifest: the song list is empty
sin_manifiesto|rm "$scratch/manifest"|manifest: cannot be read
titulo_largo|printf '%050d\n' 0 >"$scratch/songs/zz/title"|the title is one line of 1 to 49 ASCII characters
titulo_vacio|printf '  \n' >"$scratch/songs/zz/title"|the title is one line of 1 to 49 ASCII characters
titulo_dos_lineas|printf 'one\ntwo\n' >"$scratch/songs/zz/title"|the title is one line of 1 to 49 ASCII characters
titulo_no_ascii|printf 'Ca\303\261a\n' >"$scratch/songs/zz/title"|the title is one line of 1 to 49 ASCII characters
sin_titulo|rm "$scratch/songs/nada/title"|songs/nada: no title
sin_chart|rm "$scratch/songs/nada/chart"|songs/nada: no chart
senal_rota|echo '9 video/fli2.fli maybe' >>"$scratch/songs/zz/cues"|cue '9 video/fli2.fli maybe' is not 'tick video/NAME.fli 0|1|keep'
senal_repetida|echo '7 video/fli2.fli 0' >>"$scratch/songs/zz/cues"|cue at tick 7 does not come after tick 7
senal_sin_video|echo '8 video/falta.fli 0' >>"$scratch/songs/zz/cues"|cue at tick 8: no animation video/falta.fli
sin_senales|echo '# none' >"$scratch/songs/nada/cues"|songs/nada: no cues
FIN

# The datafiles' index: positions numbered per datafile, the names' column
# as wide as the widest with its count, and a table it cannot trust refused.
cat >"$scratch/datafiles.txt" <<'FIN'
datafile menu
# pos  name         kind    source       object  size     ground  role
  0    MENU_FONDO   bitmap  fondo.svg    fondo   640x480  opaque  the menu's ground
  1    MENU_TUNE    midi    MENU_TUNE_A  tune    -        -       a tune
datafile letras
  0    LETRAS_TEXTO font    texto.letra  texto   -x18     -       the text
FIN
cat >"$scratch/indice.esperado" <<'FIN'
// Positions of "gfx/menu.dat".
enum {
    MENU_FONDO = 0,
    MENU_TUNE  = 1,
    MENU_ITEMS = 2
};
inline constexpr item_esperado ITEMS_MENU[MENU_ITEMS] = {
    // name         kind         width height  role
    {"MENU_FONDO", ITEM_BITMAP,  640,  480,  "the menu's ground"},
    {"MENU_TUNE",  ITEM_MIDI,      0,    0,  "a tune"},
};
inline constexpr datafile_esperado DATAFILE_MENU = {"gfx/menu.dat", MENU_ITEMS, ITEMS_MENU};
FIN
"$tablas" indice "$scratch/datafiles.txt" "$scratch/indice.h" 2>"$scratch/err" ||
    falla "a sound datafile table was refused: $(cat "$scratch/err")"
sed -n '/^\/\/ Positions of "gfx\/menu.dat"/,/^inline constexpr datafile_esperado/p' "$scratch/indice.h" |
    cmp -s - "$scratch/indice.esperado" || falla "menu.dat's index is not as expected: $(cat "$scratch/indice.h")"
grep -q '^    &DATAFILE_MENU,$' "$scratch/indice.h" && grep -q '^    &DATAFILE_LETRAS};$' "$scratch/indice.h" ||
    falla "the list of datafiles is not in the table's order: $(cat "$scratch/indice.h")"

# case | sed script that damages the table | what the refusal must say
while IFS='|' read -r nombre dano motivo; do
    rm -f "$scratch/roto.h"
    sed "$dano" "$scratch/datafiles.txt" >"$scratch/roto.txt"
    if "$tablas" indice "$scratch/roto.txt" "$scratch/roto.h" 2>"$scratch/err"; then
        falla "$nombre: accepted"
    elif ! grep -qF -- "$motivo" "$scratch/err"; then
        falla "$nombre: refused without '$motivo': $(cat "$scratch/err")"
    elif [ -e "$scratch/roto.h" ]; then
        falla "$nombre: refused, but wrote the header"
    fi
done <<'FIN'
hueco|s/^  1 /  2 /|the next position of menu.dat is 1
repetido|s/MENU_TUNE /MENU_FONDO /|the name MENU_FONDO is used twice
tipo|s/midi /sample /|a kind is bitmap, font or midi
tamano|s/640x480/640/|a size is WIDTHxHEIGHT
comillas|s/a tune/a "tune"/|a role is plain text
corta|s/ the text$//|an item needs pos, name, kind, source, object, size, ground and role
antes|1d|an item comes before any 'datafile' line
vacio|$d|a datafile holds at least one item
FIN

[ "$fallos" -eq 0 ] || exit 1
echo "the song table, the cue tables and the index were written from their fixtures, and damage refused"
