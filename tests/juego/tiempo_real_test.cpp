// A real song in real time: the game's own timer, MIDI player and idle rest,
// and a scripted perfect player striking every note on time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "pantalla_de_prueba.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "jugador_perfecto.h"
#include "mirada.h"

namespace {

using namespace mirada;

// A song still playing this long after its start will not end: Escape ends
// it, and the test fails instead of waiting for CTest's limit.
constexpr std::chrono::seconds LIMITE{180};

TEST(TiempoReal, APerfectPlayerGetsEveryNoteCool)
{
    ASSERT_NO_FATAL_FAILURE(abrir_ventana_de_juego());
    // A song played to its end writes its best into the settings file: the
    // game runs in a folder of the test's own, never in the data tree.
    const carpeta_del_juego carpeta;
    ASSERT_TRUE(carpeta.lista);
    // The synthesiser takes its instruments from the working directory, as
    // it does in the data tree: without them the song did not keep the
    // game's time, and a note or two were struck GOOD.
    std::filesystem::create_symlink(TRASTES_DATA_DIR "/patches.dat", "patches.dat");

    // The shortest of the three songs, about 75 seconds.
    const int cancion = 2;
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(CANCIONES[cancion].chart, chart, error)) << error;
    ASSERT_GT(chart.size(), 10u);
    en_espera = mirar_y_descansar;
    {
        jugador_perfecto jugador(chart);
        empezar(LIMITE);
        play_song(cancion);
        EXPECT_EQ(jugador.rasgueos(), int(chart.size()));
    }
    en_espera = descansar;
    EXPECT_GT(pasadas, 1000) << "the loop rests on its idle passes";
    // The last idle pass may come before the last note: the song can end
    // right after its frame. So far, no GOOD and no miss.
    EXPECT_GE(cools, int(chart.size()) - 1);
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0);
    // It ended on the results screen, which says every note was a COOL: the
    // frame is the results picture with the three lines the font writes.
    DATAFILE *d = cargar_datafile(DATAFILE_BARRA);
    BITMAP *esperado = create_bitmap(640, 480);
    clear_to_color(esperado, 0);
    draw_sprite(esperado, static_cast<BITMAP *>(d[BARRA_RESULTADOS].dat), 132, 0);
    const int negro = makecol(0, 0, 0);
    textprintf_centre_ex(esperado, font, 320, 100, negro, -1, "Cools : %d", int(chart.size()));
    textprintf_centre_ex(esperado, font, 320, 130, negro, -1, "Goods : %d", 0);
    textprintf_centre_ex(esperado, font, 320, 160, negro, -1, "Misses: %d", 0);
    // Above the accuracy and run lines.
    int diferencias = 0;
    for (int y = 0; y < LOGROS_Y; ++y)
        for (int x = 0; x < 640; ++x)
            diferencias += getpixel(esperado, x, y) != getpixel(buffer, x, y);
    EXPECT_EQ(diferencias, 0);
    destroy_bitmap(esperado);
    unload_datafile(d);
}

}  // namespace
