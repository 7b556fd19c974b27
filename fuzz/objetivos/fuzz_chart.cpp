// The chart loader: the bytes are a song's chart file, as a player's own song
// would bring it, loaded by the game's own board. Whatever the file, the
// board must hold exactly the notes it announced.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "carpeta.h"
#include "datafiles.h"
#include "fixtures.h"
#include "tablero.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    // The board's pictures are the smallest that pass the check, so that
    // most of each run goes to the chart; the song has no music.
    if (mkdir("songs", 0755) != 0 || mkdir("gfx", 0755) != 0)
        std::abort();
    fixture::escribir(DATAFILE_TABLERO.ruta,
                      fixture::datafile(std::vector<fixture::objeto>(TABLERO_ITEMS, fixture::bitmap(1, 1))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(CANCIONES[0].chart, datos, largo);
    tablero tabla;
    tabla.cargar(0);
    const int anunciadas = largo >= 2 ? datos[0] << 8 | datos[1] : 0;
    if (tabla.total != anunciadas || tabla.cargadas != tabla.total ||
        tabla.notas.size() != size_t(tabla.total))
        std::abort();
    return 0;
}
