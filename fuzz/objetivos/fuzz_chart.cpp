// The chart loaders: the bytes are a song's chart file, as a player's own
// song would bring it, loaded by the game's own board and by the tools'
// reader. Whatever the file, the board holds exactly the notes it announced,
// and a file the tools' reader accepts gives the board the same notes, the
// same tails, marks and sections (a file it refuses gives the board none).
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
#include "comun/globales.h"
#include "juego/partida.h"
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
    // Tails, marks and sections only come with an annex the tools read whole.
    std::vector<nota_chart> leidas;
    std::vector<seccion_chart> secciones;
    std::string error;
    if (!leer_chart(CANCIONES[0].chart, leidas, secciones, error)) {
        for (const golpe &g : tablero.notas)
            if (g.largo || g.cola || g.marcas || g.holgura || g.estado_cola != COLA_NINGUNA)
                std::abort();
        if (!tablero.secciones.empty() || tablero.colas || tablero.marcadas)
            std::abort();
        return 0;
    }
    if (leidas.size() != tablero.notas.size() || !(secciones == tablero.secciones))
        std::abort();
    for (size_t i = 0; i < leidas.size(); ++i) {
        const golpe &g = tablero.notas[i];
        if (!(leidas[i] == nota_chart{g.trastes, g.cuadro_inicio, g.cuadro_golpe, g.largo, g.cola,
                                      g.marcas, g.holgura}))
            std::abort();
    }
    // The chart's tails and HOPOs played through some steps: nothing may break.
    bool armado = true;
    for (int paso = 0; paso < 64; ++paso) {
        cuadro_actual = paso * 37 % 700;
        paso_con_trastes(tablero, paso * 5 % 8, paso % 3 == 0, armado);
        escapo = false;
    }
    return 0;
}
