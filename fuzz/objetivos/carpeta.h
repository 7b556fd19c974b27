// A scratch working directory for the targets whose readers take a path:
// each input is written to a real file there, as a player's file would be.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// Creates the directory and makes it the working directory for the run.
inline std::string carpeta_de_trabajo()
{
    const char *tmp = std::getenv("TEST_TMPDIR");
    std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/trastes-fuzz-XXXXXX";
    if (!mkdtemp(plantilla.data()) || chdir(plantilla.c_str()) != 0)
        std::abort();
    return plantilla;
}

inline void escribir(const char *ruta, const uint8_t *datos, size_t largo)
{
    FILE *f = std::fopen(ruta, "wb");
    if (!f || std::fwrite(datos, 1, largo, f) != largo || std::fclose(f) != 0)
        std::abort();
}

}  // namespace fuzz
