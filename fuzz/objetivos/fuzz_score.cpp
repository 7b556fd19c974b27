// The score compiler's parser: the bytes are the text of a score. A score it
// compiles must come out as a MIDI file the chart tool's reader accepts.
#include <cstdlib>
#include <string>
#include <vector>

#include "arreglo/smf.h"
#include "score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const std::string texto(reinterpret_cast<const char *>(datos), largo);
    std::vector<uint8_t> smf;
    std::string error;
    if (!compilar_partitura(texto, smf, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    cancion_midi cancion;
    if (!leer_smf(smf, cancion, error))
        std::abort();
    return 0;
}
