// The whole game through its song list: a song played, every way out, and
// the bests an earlier run kept.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "fixtures.h"
#include "fotogramas.h"
#include "juego/tablero.h"
#include "ventana.h"

#include "datos/tabla_de_canciones.h"
#include "prueba_de_menus.h"

namespace prueba_de_menus {
namespace {

TEST_F(MenuPartida, SongListPlaysASongAndEveryWayOutLeadsToTheMainMenu)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-0"));
    EXPECT_TRUE(sigue(*j, esperados->canciones(0), "songs-0-still"))
        << "the entering press started a song";

    // The song list changes the volume without writing it: the options gauge
    // shows it, and the next step there writes it.
    j->tecla("Right", 300);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00}));
    j->tecla("Escape");
    al_principal(0, "main-from-songs");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-songs-still"));
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    j->tecla("Return");
    EXPECT_GT(unidades_mostradas(), 17) << "the gauge does not show the raised volume";
    j->tecla("Left", 30);
    const int guardado = volumen_en(ajustes);
    EXPECT_GT(guardado, 128) << "the song list did not change the volume";
    j->tecla("Escape");
    al_principal(0, "main-back");

    // Enter on the return entry: back to the main menu, which stays.
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-again"));
    auto canciones = [&](int o) { return esperados->canciones(o); };
    for (int o = 1; o <= 3; ++o)
        mover("Down", canciones, o, "songs-down-" + std::to_string(o));
    j->tecla("Return");
    al_principal(0, "main-from-return-entry");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-return-entry-still"));

    // A song started from the list and abandoned with Escape.
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-third"));
    mover("Down", canciones, 1, "songs-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->tablero_en_juego(), "song-1-playing"));
    dormir(500);
    j->tecla("Escape");
    al_principal(0, "main-after-song");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-song-still"));
    EXPECT_TRUE(j->vivo()) << "Escape in a song quit the game";
    EXPECT_EQ(volumen_en(ajustes), guardado) << "the song list wrote the volume";
    salir_con_escape();
}

TEST_F(MenuPartida, TheSongListShowsTheBestsKeptByAnEarlierRun)
{
    escribir(ajustes, {0x80, 0x00});
    // As a finished song leaves them: song 0 never finished, 1 and 2 did.
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[mejores]\n"
                                                      << CANCIONES[1].nombre << " = 875\n"
                                                      << CANCIONES[2].nombre << " = 1000\n";
    empezar();
    al_principal(0, "main");
    j->tecla("Return");
    // Right of the longest title a list can hold, in grey.
    BITMAP *esperado = esperados->canciones(0);
    const int gris = makecol(160, 160, 160);
    textout_ex(esperado, font, "87.5%", 45 + 49 * 8 + 16, 130, gris, -1);
    textout_ex(esperado, font, "100.0%", 45 + 49 * 8 + 16, 155, gris, -1);
    ASSERT_TRUE(esperar_fotograma(*j, esperado, "songs-with-bests"));
    j->tecla("Escape");
    al_principal(0, "main-after-songs");
    salir_con_escape();
}

}  // namespace
}  // namespace prueba_de_menus
