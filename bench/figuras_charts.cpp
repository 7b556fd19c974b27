// How the game's own charts of a folder of MIDI files will play: for each
// file, the part charted at the default difficulty and the chart's figures
// (arreglo/figuras.h), then how many charts break the lines a chart should
// keep, the median notes per second and the charting time. Each chart is
// also played through by the validator. docs/charting.md tells how to run it.
#include "arreglo/figuras.h"
#include "arreglo/parte.h"
#include "arreglo/smf.h"
#include "arreglo/validador.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const USO =
    "usage: trastes-figuras [--difficulty NAME] DATA_DIR FOLDER...\n"
    "  charts every .mid/.midi below the folders as a song of one's own is charted\n"
    "  and prints its figures; DATA_DIR holds gfx/tablero.dat for the validator\n";

// Compares the last extension case-insensitively, so "Song.MID" counts, while "song.mid.bak" does
// not because extension() keeps only the text after the final dot.
bool es_midi(const std::filesystem::path &p)
{
    std::string ext = p.extension().string();
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mid" || ext == ".midi";
}

// Takes the vector by value, so sorting leaves the caller's copy untouched. It returns 0 when
// empty. For example, {3,1,2} sorts to 1,2,3 and gives 2, while {4,1,3,2} gives (2+3)/2 = 2.5.
double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    pauta base;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // "--difficulty" is consumed only when a value follows, so a trailing one becomes a
        // positional argument. When it is given more than once, the last name wins.
        if (a == "--difficulty" && i + 1 < argc) {
            if (!pauta_por_nombre(argv[++i], base)) {
                std::fprintf(stderr, "trastes-figuras: no difficulty %s\n%s", argv[i], USO);
                return 2;
            }
        } else {
            args.push_back(a);
        }
    }
    // args[0] is the data directory and every later argument is a folder, so at least one folder
    // is required.
    if (args.size() < 2) {
        std::fputs(USO, stderr);
        return 2;
    }
    std::vector<std::string> archivos;
    for (size_t i = 1; i < args.size(); ++i) {
        std::error_code e;
        // The error_code form makes a missing or unreadable folder end its own walk quietly
        // instead of throwing. Files found before the error are kept.
        for (auto it = std::filesystem::recursive_directory_iterator(args[i], e);
             !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e))
            if (it->is_regular_file() && es_midi(it->path()))
                archivos.push_back(std::filesystem::absolute(it->path()).string());
    }
    // Sorting the absolute paths makes the table's order independent of the directory iteration
    // order.
    std::sort(archivos.begin(), archivos.end());
    std::string error;
    if (!preparar_validador(args[0], error)) {
        std::fprintf(stderr, "trastes-figuras: %s\n", error.c_str());
        return 1;
    }
    std::printf("%-28s %5s %5s %6s %6s %6s %6s %6s %6s %7s\n", "file", "track", "notes", "per s",
                "chords", "lane", "repeat", "gap s", "music", "ms");
    int charts = 0, acordes = 0, carril = 0, repetidas = 0, huecos = 0, injugables = 0;
    std::vector<double> por_segundo;
    double ms_total = 0;
    for (const std::string &ruta : archivos) {
        cancion_midi cancion;
        const std::string nombre = std::filesystem::path(ruta).filename().string();
        if (!leer_smf_archivo(ruta, cancion, error)) {
            std::printf("%-28s refused: %s\n", nombre.c_str(), error.c_str());
            continue;
        }
        // Each song gets a fresh copy of base, and the track and channel printed below are read
        // from that copy after charting.
        pauta d = base;
        const auto antes = std::chrono::steady_clock::now();
        const std::vector<nota_chart> notas = arreglar_cancion(cancion, d);
        // Only the charting is timed, not reading the file, measuring or validating.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes)
                .count();
        // Refused files and files below NOTAS_MINIMAS are left out of every count, of the median
        // and of the total time.
        if (int(notas.size()) < NOTAS_MINIMAS) {
            std::printf("%-28s no chart: %zu notes\n", nombre.c_str(), notas.size());
            continue;
        }
        const figuras_de_chart f = medir_chart(notas);
        const double hueco = hueco_con_musica(notas, cancion);
        const bool jugable = validar_chart(notas, d.reglas()).aprobado();
        ++charts;
        ms_total += ms;
        // Each test adds 1 or 0. For example, f.acordes of 0.62 counts here and prints as 62%.
        acordes += f.acordes > 0.5;
        carril += f.carril_mayor > 0.7;
        repetidas += f.repetidas > 0.6;
        huecos += hueco > 15;
        injugables += !jugable;
        por_segundo.push_back(f.por_segundo);
        // "%-28.28s" pads or cuts the name to exactly 28 characters so the columns stay aligned.
        std::printf("%-28.28s %2d/%-2d %5d %6.2f %5.0f%% %5.0f%% %5.0f%% %6.1f %6.1f %7.2f%s\n",
                    nombre.c_str(), d.pista, d.canal, f.notas, f.por_segundo, 100 * f.acordes,
                    100 * f.carril_mayor, 100 * f.repetidas, f.hueco_mayor, hueco, ms,
                    jugable ? "" : "  NOT PLAYABLE");
    }
    // The file count includes the refused files and the files that got no chart, so it can exceed
    // charts.
    std::printf("%d charts of %zu files: %d over half chords, %d with a lane over 70%%, "
                "%d repeating over 60%%, %d with a gap over 15 s of music, %d not playable\n",
                charts, archivos.size(), acordes, carril, repetidas, huecos, injugables);
    std::printf("median %.2f notes per second; charting %.1f ms in all\n", mediana(por_segundo),
                ms_total);
    return 0;
}
