// Decoding and mixing a song's own audio: three Ogg Vorbis files of 10 s
// (the whole mix, the lead, the rhythm), 44.1 kHz stereo, each a chord of
// moving tones, decoded and added up a stream buffer at a time as the pump
// does. The time for 10 s of audio, over 10 s, is the share of a core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ogg_prueba.h"
#include "sonido/audio_ogg.h"

namespace {

constexpr long FRAMES = 10 * 44100;
constexpr long BUFFER = 2048;

std::vector<std::string> archivos()
{
    static std::vector<std::string> rutas;
    if (rutas.empty()) {
        for (int i = 0; i < 3; ++i) {
            std::vector<tono> tonos;
            for (long f = 0; f < FRAMES; f += 11025)
                for (int voz = 0; voz < 4; ++voz)
                    tonos.push_back({f, 11025, 110.0 * (i + 2) * (voz + 1) + double(f % 997), 0.1});
            const std::string ruta = "/tmp/trastes-ogg-bench-" + std::to_string(i) + ".ogg";
            escribir_ogg(ruta, FRAMES, tonos);
            rutas.push_back(ruta);
        }
    }
    return rutas;
}

void BM_DecodificarYMezclarTresArchivos(benchmark::State &state)
{
    const std::vector<std::string> rutas = archivos();
    std::vector<float> mezcla(2 * BUFFER);
    for (auto _ : state) {
        std::vector<std::unique_ptr<archivo_ogg>> abiertos;
        std::string error;
        for (const std::string &r : rutas) {
            abiertos.push_back(std::make_unique<archivo_ogg>());
            if (!abiertos.back()->abrir(r, error))
                state.SkipWithError(error.c_str());
        }
        long frames = 0;
        for (long hechos = BUFFER; hechos == BUFFER; frames += hechos) {
            std::fill(mezcla.begin(), mezcla.end(), 0.0f);
            hechos = 0;
            for (auto &a : abiertos)
                hechos = std::max(hechos, a->sumar(mezcla.data(), BUFFER, 1.0f));
            benchmark::DoNotOptimize(mezcla.data());
        }
        state.counters["seconds_of_audio"] = double(frames) / 44100;
    }
}
BENCHMARK(BM_DecodificarYMezclarTresArchivos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
