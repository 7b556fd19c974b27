// The chart loaders: the bytes are a song's chart file, as a player's own
// song would bring it, loaded by the game's own board and by the tools'
// reader. Whatever the file, the board holds exactly the notes it announced,
// and a file the tools' reader accepts gives the board the same notes.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "carpeta.h"
#include "datos/datafiles_del_juego.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "fixtures.h"
#include "juego/tablero.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    // The board's pictures are the smallest that pass the check, so that
    // most of each run goes to the chart; the song has no music.
    if (mkdir("songs", 0755) != 0 || mkdir("gfx", 0755) != 0)
        std::abort();
    fixture::escribir(DATAFILE_TABLERO.ruta, fixture::datafile(std::vector<fixture::objeto>(
                                                 TABLERO_ITEMS, fixture::bitmap(1, 1))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(CANCIONES[0].chart, datos, largo);
    tablero tablero;
    tablero.cargar(0);
    const int anunciadas = largo >= 2 ? datos[0] << 8 | datos[1] : 0;
    if (tablero.total != anunciadas || tablero.cargadas != tablero.total ||
        tablero.notas.size() != size_t(tablero.total))
        std::abort();
    std::vector<nota_chart> leidas;
    std::string error;
    if (!leer_chart(CANCIONES[0].chart, leidas, error))
        return 0;
    if (leidas.size() != tablero.notas.size())
        std::abort();
    for (size_t i = 0; i < leidas.size(); ++i) {
        const golpe &g = tablero.notas[i];
        if (!(leidas[i] == nota_chart{g.trastes, g.cuadro_inicio, g.cuadro_golpe}))
            std::abort();
    }
    return 0;
}
