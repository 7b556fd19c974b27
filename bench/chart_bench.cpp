// The chart command's worst inputs, timed: a chart of 65,535 identical notes
// checked, and a song of 1,000,000 overlapping notes of one key charted and
// checked. Each must take well under a second and little memory, since the
// same code reads a player's songs for the song list. Run from anywhere:
// the note board's graphics come from the built data tree.
#include "arreglo/arreglo.h"
#include "arreglo/smf.h"
#include "arreglo/validador.h"

#include "juego/tablero.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double megas_residentes()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

void preparar()
{
    std::string error;
    if (!preparar_validador(TRASTES_DATA_DIR, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

void BM_RevisarNotasIdenticas(benchmark::State &state)
{
    preparar();
    const std::vector<nota_chart> chart(CHART_NOTAS_MAXIMO,
                                        nota_chart{CARRIL_1, 1, 1 + PASOS_HASTA_FRANJA});
    size_t fallas = 0;
    for (auto _ : state) {
        const informe_chart inf = validar_chart(chart, {4, 4});
        fallas = inf.fallas.size();
        benchmark::DoNotOptimize(fallas);
    }
    state.counters["fault_lines"] = double(fallas);
    state.counters["max_rss_MiB"] = megas_residentes();
}
BENCHMARK(BM_RevisarNotasIdenticas)->Unit(benchmark::kMillisecond);

// A type 0 song: NOTAS note-ons of key 60, one file tick apart, all still
// sounding when the note-offs (note-ons of velocity 0) come at the end.
std::string cancion_superpuesta(size_t notas)
{
    std::string pista;
    pista.reserve(notas * 6 + 8);
    for (size_t i = 0; i < notas; ++i)
        pista += i == 0 ? std::string("\x01\x90\x3c\x64", 4) : std::string("\x01\x3c\x64", 3);
    for (size_t i = 0; i < notas; ++i)
        pista += std::string(i == 0 ? "\x01" : "\x00", 1) + std::string("\x3c\x00", 2);
    pista += std::string("\x00\xff\x2f\x00", 4);
    auto palabra = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = bytes - 1; i >= 0; --i)
            s.push_back(char(v >> (8 * i) & 0xFF));
        return s;
    };
    return "MThd" + palabra(6, 4) + palabra(0, 2) + palabra(1, 2) + palabra(480, 2) + "MTrk" +
           palabra(uint32_t(pista.size()), 4) + pista;
}

void BM_ArreglarNotasSuperpuestas(benchmark::State &state)
{
    preparar();
    char carpeta[] = "/tmp/trastes-chart-bench-XXXXXX";
    if (!mkdtemp(carpeta))
        std::exit(1);
    const std::string ruta = std::string(carpeta) + "/superpuestas.mid";
    const std::string bytes = cancion_superpuesta(size_t(state.range(0)));
    FILE *f = std::fopen(ruta.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    pauta d;
    d.pista = 0;
    size_t notas = 0, fallas = 0;
    for (auto _ : state) {
        cancion_midi cancion;
        std::string error;
        if (!leer_smf_archivo(ruta, cancion, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const std::vector<nota_chart> chart = arreglar(cancion, d);
        const informe_chart inf = validar_chart(chart, d.reglas());
        notas = chart.size();
        fallas = inf.fallas.size();
    }
    std::remove(ruta.c_str());
    rmdir(carpeta);
    state.counters["chart_notes"] = double(notas);
    state.counters["fault_lines"] = double(fallas);
    state.counters["max_rss_MiB"] = megas_residentes();
}
BENCHMARK(BM_ArreglarNotasSuperpuestas)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A melody leaping an octave every tenth of a second, charted with fret
// changes allowed only a second apart and a lane window wider than the
// song: thousands of notes dropped one by one, each window the whole song.
void BM_ArreglarSaltos(benchmark::State &state)
{
    preparar();
    cancion_midi cancion;
    cancion.division = 480;
    for (int i = 0; i < int(state.range(0)); ++i)
        cancion.notas.push_back({96L * i, 0.1 * i, 0.05, 0, 0, i % 2 ? 72 : 60, 100});
    pauta d;
    d.pista = 0;
    d.hueco_minimo = 4;
    d.cambio_minimo = 40;
    d.maximo_por_segundo = 40;
    d.ventana = 30;
    size_t notas = 0;
    for (auto _ : state)
        notas = arreglar(cancion, d).size();
    state.counters["chart_notes"] = double(notas);
}
BENCHMARK(BM_ArreglarSaltos)->Arg(16'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
