// Finding a song among 10,000 of one's own: the cost of one typed key (the
// whole list filtered and put in order again), for the library's order and
// for the order by title, the dearest; a frame of the list is 16 ms.
//   build/trastes-busqueda-bench
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "menus/busqueda.h"

namespace {

constexpr int CANCIONES = 10000;

// Titles and artists of two or three words from a small vocabulary, so
// that every letter typed still matches many songs.
const std::vector<cancion> &canciones()
{
    static std::vector<cancion> todas = [] {
        const char *palabras[] = {"chaos", "god",   "night", "fire",   "stairs", "dawn",
                                  "crow",  "metal", "river", "ghost",  "storm",  "heart",
                                  "blue",  "mime",  "armor", "velvet", "echo",   "road"};
        std::mt19937 azar(29);
        std::uniform_int_distribution<size_t> palabra(0, std::size(palabras) - 1);
        std::vector<cancion> v(CANCIONES);
        for (cancion &s : v) {
            s.titulo = std::string(palabras[palabra(azar)]) + " " + palabras[palabra(azar)] + " " +
                       palabras[palabra(azar)];
            s.artista = std::string(palabras[palabra(azar)]) + " " + palabras[palabra(azar)];
            s.por_segundo = double(azar() % 100) / 10;
            s.segundos = double(azar() % 400);
        }
        return v;
    }();
    return todas;
}

// One key of "chaos g" typed: filtered by the letters so far.
void una_tecla(benchmark::State &estado, orden_de_lista orden)
{
    const std::string escrito = "chaos g";
    const std::vector<cancion> &todas = canciones();
    size_t letras = 1;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(filtrar(todas, escrito.substr(0, letras), orden, {}));
        letras = letras % escrito.size() + 1;
    }
}

}  // namespace

BENCHMARK_CAPTURE(una_tecla, biblioteca, ORDEN_BIBLIOTECA)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(una_tecla, titulo, ORDEN_TITULO)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(una_tecla, dificultad, ORDEN_DIFICULTAD)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
