// The song library's costs, timed on files made here: charting and checking
// a five-minute song of one's own, a warm start of 10,000 song folders (the
// walk, one stat a file, the cache's answer), the walk alone, and the first,
// cold start.
// Run from anywhere: the note board's pictures come from the built data tree,
// the songs and the cache go to a scratch folder.
//   build/trastes-biblioteca-bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "arreglo/parte.h"
#include "arreglo/smf.h"
#include "arreglo/validador.h"
#include "biblioteca/biblioteca.h"
#include "midi_de_prueba.h"

namespace {

constexpr int CARPETAS = 10000;

std::string raiz;

void preparar()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    char plantilla[] = "/tmp/trastes-biblioteca-bench-XXXXXX";
    raiz = mkdtemp(plantilla);
    for (const char *parte : {"gfx", "songs", "video"})
        std::filesystem::create_directory_symlink(std::string(TRASTES_DATA_DIR) + "/" + parte,
                                                  raiz + "/" + parte);
    std::string error;
    if (!preparar_validador(raiz, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    std::atexit([] { std::filesystem::remove_all(raiz); });
}

// Five minutes at 120 beats a minute: a tune of two notes a beat, a bass, drums.
std::vector<uint8_t> cinco_minutos()
{
    return prueba::midi(
        {{"Melody", 1, 1200, 8, 1, 60}, {"Bass", 2, 300, 8, 2, 36}, {"Drums", 10, 1200, 8, 1, 38}});
}

void BM_ChartearCincoMinutos(benchmark::State &estado)
{
    preparar();
    const std::vector<uint8_t> bytes = cinco_minutos();
    int notas = 0;
    for (auto _ : estado) {
        cancion_midi midi;
        std::string error;
        leer_smf(bytes, midi, error);
        pauta d;
        const std::vector<nota_chart> chart = arreglar_cancion(midi, d);
        const informe_chart informe = validar_chart(chart, d.reglas());
        notas = informe.notas;
        benchmark::DoNotOptimize(informe.aprobado());
    }
    estado.counters["notes"] = notas;
}
BENCHMARK(BM_ChartearCincoMinutos)->Unit(benchmark::kMillisecond);

// 10,000 folders of one small song each, listed under [library]; the
// first load charts them all, every later one finds them in the cache.
void diez_mil()
{
    static bool hechas = false;
    if (hechas)
        return;
    hechas = true;
    const std::string canciones = raiz + "/canciones";
    for (int i = 0; i < CARPETAS; ++i) {
        const std::string carpeta = canciones + "/" + std::to_string(i);
        std::filesystem::create_directories(carpeta);
        prueba::escribir(carpeta + "/song.mid",
                         prueba::midi({{"", 1, 16 + i % 50, 8, 1, 48 + i % 20}},
                                      "Song " + std::to_string(i), 100 + i % 60));
    }
    std::ofstream(raiz + "/tres-trastes.cfg") << "[library]\nfolder1 = " << canciones << "\n";
}

void BM_PrimeraCargaDiezMil(benchmark::State &estado)
{
    preparar();
    diez_mil();
    for (auto _ : estado) {
        std::filesystem::remove_all(raiz + "/cache");
        const carga_de_biblioteca carga = cargar_biblioteca("/nonexistent");
        estado.counters["charted"] = carga.charteadas;
    }
}
BENCHMARK(BM_PrimeraCargaDiezMil)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CargaTibiaDiezMil(benchmark::State &estado)
{
    preparar();
    diez_mil();
    cargar_biblioteca("/nonexistent");
    for (auto _ : estado) {
        const carga_de_biblioteca carga = cargar_biblioteca("/nonexistent");
        estado.counters["songs"] = carga.encontradas;
        estado.counters["charted"] = carga.charteadas;
    }
}
BENCHMARK(BM_CargaTibiaDiezMil)->Unit(benchmark::kMillisecond);

// The walk alone: the folders read and shown to the recognisers.
void BM_RecorridoDiezMil(benchmark::State &estado)
{
    preparar();
    diez_mil();
    for (auto _ : estado)
        benchmark::DoNotOptimize(escanear({raiz + "/canciones"}, {}).hallazgos.size());
}
BENCHMARK(BM_RecorridoDiezMil)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
