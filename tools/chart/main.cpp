// trastes-chart: charts one part of a MIDI song for Tres Trastes, checks the
// chart with the validator and prints what it found. See docs/charting.md.
#include "arreglo/arreglo.h"
#include "arreglo/figuras.h"
#include "arreglo/parte.h"
#include "arreglo/smf.h"
#include "arreglo/validador.h"
#include "biblioteca/lugares.h"
#include "datos/notas_chart.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Usage text, printed to stdout for --help and to stderr after a command line that cannot be run.
// Its limits and defaults are only text: they are kept by the functions that read settings, songs
// and charts.
const char *const USO =
    "usage: trastes-chart [settings] SONG.mid CHART.dat   chart a song and check the chart\n"
    "       trastes-chart [settings] CHART.dat            chart the song a --source names\n"
    "       trastes-chart --list SONG.mid                 show the song's tracks and channels\n"
    "       trastes-chart --check [settings] CHART.dat    check an existing chart\n"
    "settings:\n"
    "  --source FILE          read settings from a chart source (\"name value\" lines)\n"
    "  --difficulty NAME      gentle, medium or demanding\n"
    "  --track N              track of the part, from 0; -1 every track\n"
    "  --channel N            MIDI channel of the part, 1..16; 0 every channel\n"
    "                         (with neither, the part that looks most like the melody)\n"
    "  --min-gap TICKS        shortest time between two strums, 1 tick = 1/40 s\n"
    "  --min-change TICKS     shortest time between two strums of different frets\n"
    "  --max-per-second N     most notes within one second\n"
    "  --max-chord N          most lanes of a chord, 1..3\n"
    "  --lane-window SECONDS  stretch of melody that sets the lanes around a note,\n"
    "                         at most 30\n"
    "  --data DIR             data tree holding gfx/tablero.dat (default: the chart's\n"
    "                         folder's parent, as in data/songs/NAME.dat, else the\n"
    "                         installed game's data)\n"
    "limits: a song of at most 16 MiB and 4,000,000 note-ons and note-offs; a chart of\n"
    "  at most 65,535 notes (393,212 bytes). Faults are listed five of each kind, then\n"
    "  counted.\n";

// Directory part of a path, without the last slash. "data/songs/x.dat" gives "data/songs", "x.dat"
// gives "." and "/x.dat" gives "/".
std::string carpeta_de(const std::string &ruta)
{
    const size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? "." : barra == 0 ? "/" : ruta.substr(0, barra);
}

bool existe(const std::string &ruta) { return access(ruta.c_str(), R_OK) == 0; }

// The data tree of a chart in data/songs/, as the build writes them; else,
// for a player's own chart, the installed game's shared data beside this
// program; else the build tree's.
std::string arbol_por_defecto(const std::string &chart)
{
    // The chart's grandparent. For "data/songs/x.dat" it is "data". For a bare "x.dat" it is "."
    // twice over, since the folder of "." is also ".".
    const std::string junto = carpeta_de(carpeta_de(chart));
    if (existe(junto + "/gfx/tablero.dat"))
        return junto;
    // readlink does not end the text with a zero, so one byte is kept free for it. On failure n is
    // -1 and the installed tree is skipped.
    char programa[4096];
    const ssize_t n = readlink("/proc/self/exe", programa, sizeof programa - 1);
    if (n > 0) {
        programa[n] = 0;
        const std::string instalado = carpeta_de(programa) + "/" + TRASTES_DATOS_INSTALADOS;
        if (existe(instalado + "/gfx/tablero.dat"))
            return instalado;
    }
    // When no tree holds the board file, the chart's grandparent is still returned, so
    // preparar_validador later names a path in its error.
    return existe(std::string(arbol_de_datos()) + "/gfx/tablero.dat") ? arbol_de_datos() : junto;
}

// Prints one line per track and channel pair found among the song's notes. The exit code is 1 when
// the song cannot be read and 0 otherwise.
int listar(const std::string &ruta)
{
    cancion_midi cancion;
    std::string error;
    if (!leer_smf_archivo(ruta, cancion, error)) {
        std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: type %d, %d tracks, %.1f s\n", ruta.c_str(), cancion.formato, cancion.pistas,
                cancion.duracion);
    // The map orders the parts by track, then channel. The pointers aim into cancion.notas, which
    // is not changed while they are used.
    std::map<std::pair<int, int>, std::vector<const nota_midi *>> partes;
    for (const nota_midi &n : cancion.notas)
        partes[{n.pista, n.canal}].push_back(&n);
    for (const auto &[clave, notas] : partes) {
        int bajo = 127, alto = 0;
        for (const nota_midi *n : notas)
            bajo = std::min(bajo, n->altura), alto = std::max(alto, n->altura);
        // The channel is stored from 0 but shown from 1, to match --channel. First and last times
        // come from the first and last notes of the part in the song's list order.
        std::printf(
            "  --track %d --channel %-2d  %5zu notes, keys %3d..%3d, %6.1f s to %6.1f s  %s\n",
            clave.first, clave.second + 1, notas.size(), bajo, alto, notas.front()->segundos,
            notas.back()->segundos, cancion.nombres_de_pista[size_t(clave.first)].c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    pauta d;
    std::string datos, cancion_de_fuente, fuente, error;
    std::vector<std::string> archivos;
    bool revisar = false, lista = false;
    // Settings are applied to d in command-line order as they are met.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --help wins wherever it stands, even after a bad setting later on the line.
        if (a == "--help" || a == "-h") {
            std::fputs(USO, stdout);
            return 0;
        }
        if (a == "--check") {
            revisar = true;
        } else if (a == "--list") {
            lista = true;
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "trastes-chart: %s needs a value\n%s", a.c_str(), USO);
                return 2;
            }
            const std::string valor = argv[++i];
            bool bien = true;
            if (a == "--data")
                datos = valor;
            else if (a == "--source")
                bien = leer_fuente(valor, d, cancion_de_fuente, error);
            else
                bien = poner_ajuste(d, a.substr(2), valor, error);
            if (!bien) {
                std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
                return 2;
            }
        } else {
            archivos.push_back(a);
        }
    }
    // --list needs exactly one file and ignores --check and every setting.
    if (lista)
        return archivos.size() == 1 ? listar(archivos[0]) : (std::fputs(USO, stderr), 2);
    // One or two files are accepted, and --check takes only one. Exit code 2 marks a usage fault
    // and 1 a failure of the work itself.
    if (archivos.empty() || archivos.size() > 2 || (revisar && archivos.size() != 1)) {
        std::fputs(USO, stderr);
        return 2;
    }
    // The chart is always the last file, whether it is to be written or checked.
    const std::string chart = archivos.back();
    if (datos.empty())
        datos = arbol_por_defecto(chart);

    std::vector<nota_chart> notas;
    if (revisar) {
        if (!leer_chart(chart, notas, error)) {
            std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
            return 1;
        }
    } else {
        // With two files the first is the song. Otherwise the --source song line is taken relative
        // to the chart's folder, not the current directory.
        std::string midi = archivos.size() == 2 ? archivos[0] : "";
        if (midi.empty() && !cancion_de_fuente.empty())
            midi = carpeta_de(chart) + "/" + cancion_de_fuente;
        if (midi.empty()) {
            std::fprintf(stderr, "trastes-chart: which song? Give SONG.mid or a --source with "
                                 "a song line\n");
            return 2;
        }
        cancion_midi cancion;
        if (!leer_smf_archivo(midi, cancion, error)) {
            std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
            return 1;
        }
        notas = arreglar_cancion(cancion, d);
        // A part that yields too few notes is refused before anything is written, so no chart file
        // is made.
        if (int(notas.size()) < NOTAS_MINIMAS) {
            std::fprintf(stderr,
                         "trastes-chart: %s gives %zu notes in track %d, channel %d; a chart "
                         "needs %d: name another part with --track and --channel (--list "
                         "shows them)\n",
                         midi.c_str(), notas.size(), d.pista, d.canal, NOTAS_MINIMAS);
            return 1;
        }
        if (!escribir_chart(chart, notas, error)) {
            std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
            return 1;
        }
        // Reports how many onsets the chosen part holds, counted apart from the chart's notes.
        std::printf("%s: %zu onsets in track %d, channel %d of %s\n", chart.c_str(),
                    notas_de_la_parte(cancion, d).size(), d.pista, d.canal, midi.c_str());
    }
    // The validator moves into the data tree: make the chart's path absolute first.
    std::string chart_absoluto = chart;
    // If getcwd fails, the path stays relative, and the removal below would then look inside the
    // data tree.
    if (chart[0] != '/') {
        char aqui[4096];
        if (getcwd(aqui, sizeof aqui))
            chart_absoluto = std::string(aqui) + "/" + chart;
    }
    // datos is used before the directory change, so a relative --data still resolves from where
    // the program was started.
    if (!preparar_validador(datos, error)) {
        std::fprintf(stderr, "trastes-chart: %s\n", error.c_str());
        return 1;
    }
    const informe_chart informe = validar_chart(notas, d.reglas());
    std::printf("plays as: %s\n", describir_figuras(medir_chart(notas)).c_str());
    std::fputs(describir(informe).c_str(), stdout);
    // Only a chart made by this run is deleted. With --check the given file is left alone.
    if (!informe.aprobado() && !revisar) {
        // Leave no unplayable chart behind for the build to take as done.
        std::remove(chart_absoluto.c_str());
        std::fprintf(stderr, "trastes-chart: %s is not playable and was removed\n", chart.c_str());
    }
    // Exit code 0 only for a playable chart.
    return informe.aprobado() ? 0 : 1;
}
