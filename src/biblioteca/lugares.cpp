// Where the songs are kept (lugares.h).
#include "biblioteca/lugares.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

std::string real(const std::string &ruta)
{
    char resuelta[PATH_MAX];
    // Gives "" for an empty path or one realpath cannot resolve. Callers check aqui is not empty,
    // so two failures never compare equal.
    return !ruta.empty() && realpath(ruta.c_str(), resuelta) ? resuelta : "";
}

std::string carpeta_de(const std::string &ruta)
{
    const size_t barra = ruta.find_last_of('/');
    // The parent folder: "/opt/tt/data" gives "/opt/tt", and "/data" gives "/". aqui comes from
    // realpath, so it always has a slash.
    return barra == std::string::npos || barra == 0 ? "/" : ruta.substr(0, barra);
}

constexpr const char *LEEME =
    "Your own songs for Tres Trastes.\n"
    "\n"
    "Drop Standard MIDI files (.mid, .midi) here, alone or each in a folder of\n"
    "its own, and start the game: each one is charted and added to the song\n"
    "list after the game's own songs. A song drawn in grey could not be made\n"
    "playable; `tres-trastes --songs` says why for each one.\n"
    "\n"
    "A song.ini beside a MIDI file in its own folder names it and picks its\n"
    "part:\n"
    "\n"
    "    [song]\n"
    "    name = My Song\n"
    "    artist = Someone\n"
    "    track = 2\n"
    "    channel = 1\n"
    "    difficulty = gentle\n"
    "\n"
    "`trastes-chart --list SONG.mid` shows a song's tracks and channels; the\n"
    "charting guide (/usr/share/doc/tres-trastes/charting.md) tells the rest.\n";

}  // namespace

const char *arbol_de_datos() { return TRASTES_ARBOL_DE_DATOS; }

std::string directorio_del_jugador()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME falls through to HOME.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/tres-trastes";
    const char *casa = std::getenv("HOME");
    return casa && casa[0] ? std::string(casa) + "/.local/share/tres-trastes" : "";
}

lugares_de_canciones lugares_ahora(const std::string &datos_del_arbol)
{
    lugares_de_canciones l;
    const std::string aqui = real(".");
    // Both sides are real paths, so a link or relative form of the same directory matches. In the
    // player's directory the paths stay relative to the working directory.
    if (!aqui.empty() && aqui == real(directorio_del_jugador())) {
        l.propias = "songs";
        l.cache = "cache";
        l.del_jugador = true;
    } else if (!aqui.empty() && aqui == real(datos_del_arbol)) {
        // Never the built-in songs' folder, which the build rewrites.
        l.propias = carpeta_de(aqui) + "/my-songs";
        l.cache = l.propias + "/.cache";
    } else {
        l.cache = "cache";
    }
    return l;
}

void preparar_carpeta_propia(const lugares_de_canciones &lugares)
{
    if (!lugares.del_jugador)
        return;
    struct stat info;
    // The launcher links the built-in songs into the folder, so it is there
    // already on the first start: the README marks a folder the game made.
    if (stat(lugares.propias.c_str(), &info) != 0 && mkdir(lugares.propias.c_str(), 0755) != 0)
        return;
    const std::string leeme = lugares.propias + "/README.txt";
    // lstat, so a README that is a link, even a dangling one, counts as present and is not written
    // through.
    if (lstat(leeme.c_str(), &info) == 0)
        return;
    // "x" creates the file only if it is absent. When fopen fails, no README is written and
    // nothing is said.
    if (std::FILE *f = std::fopen(leeme.c_str(), "wx")) {
        std::fputs(LEEME, f);
        std::fclose(f);
    }
}
