// A player's SoundFont, damaged: the bytes go through the check the game
// makes before FluidSynth reads the file. It ends, and a file it takes is a
// RIFF sfbk whose chunk lengths stay within the file; a refusal names the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "carpeta.h"
#include "sonido/soundfont.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir("font.sf2", datos, largo);
    std::string error;
    if (!revisar_soundfont("font.sf2", error)) {
        if (error.rfind("font.sf2: ", 0) != 0)
            std::abort();
        return 0;
    }
    const uint32_t riff = largo >= 8 ? uint32_t(datos[4]) | uint32_t(datos[5]) << 8 |
                                           uint32_t(datos[6]) << 16 | uint32_t(datos[7]) << 24
                                     : 0;
    if (largo < 12 || std::memcmp(datos, "RIFF", 4) != 0 || std::memcmp(datos + 8, "sfbk", 4) != 0 ||
        uint64_t(riff) + 8 > largo)
        std::abort();
    return 0;
}
