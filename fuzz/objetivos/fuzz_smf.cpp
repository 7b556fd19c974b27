// The chart tool's MIDI reader: the bytes are any MIDI file a player feeds
// trastes-chart. What it reads keeps the promises smf.h makes of each note.
#include <cstdlib>
#include <string>
#include <vector>

#include "arreglo/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const std::vector<uint8_t> bytes(datos, datos + largo);
    cancion_midi cancion;
    std::string error;
    const bool leida = leer_smf(bytes, cancion, error);
    if (leida != error.empty())
        std::abort();
    for (size_t i = 0; i < cancion.notas.size(); ++i) {
        const nota_midi &n = cancion.notas[i];
        if (n.altura < 0 || n.altura > 127 || n.velocidad < 1 || n.velocidad > 127 || n.canal < 0 ||
            n.canal > 15 || n.pista < 0 || n.pista >= cancion.pistas || n.tick < 0 ||
            n.duracion < 0 || (i > 0 && n.tick < cancion.notas[i - 1].tick))
            std::abort();
    }
    return 0;
}
