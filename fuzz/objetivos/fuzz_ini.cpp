// The settings files beside a player's songs: the bytes are a song.ini or
// library.ini as a player or a damaged disk may leave it, read through the
// library's configuration reader. It ends (a reader that loops is a
// time-out), every entry read is a name and a value of one line, and the
// game's own configuration is current again afterwards.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "biblioteca/ini.h"
#include "carpeta.h"

namespace {

constexpr char PROPIA[] = "[song]\nname = the game's own\n";

bool de_una_linea(const std::string &texto, const char *prohibidos)
{
    return !texto.empty() && texto.find_first_of(prohibidos) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    set_config_data(PROPIA, int(sizeof PROPIA - 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir("song.ini", datos, largo);
    for (const char *seccion : {"song", "library"}) {
        ini_de_cancion ini;
        std::string motivo;
        if (!leer_ini("song.ini", seccion, ini, motivo)) {
            if (motivo.find("song.ini") == std::string::npos)
                std::abort();
            continue;
        }
        for (const auto &[nombre, valor] : ini.entradas)
            if (!de_una_linea(nombre, " \t\r\n=") || nombre[0] == ';' ||
                !de_una_linea(valor, "\r\n"))
                std::abort();
    }
    if (std::strcmp(get_config_string("song", "name", ""), "the game's own") != 0)
        std::abort();
    return 0;
}
