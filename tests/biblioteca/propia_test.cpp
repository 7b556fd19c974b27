// A song of one's own played as a song: found in the player's folder,
// charted by the game, played in a real window with the real timer and MIDI
// player by the scripted perfect player, to a results screen of every note
// COOL; its best kept under the key of its music.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "allegro_prueba.h"
#include "biblioteca/biblioteca.h"
#include "biblioteca/mejores_por_cancion.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "jugador_perfecto.h"
#include "midi_de_prueba.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "mirada.h"

namespace {

using namespace mirada;
constexpr std::chrono::seconds LIMITE{60};

TEST(CancionPropia, APerfectPlayerGetsEveryNoteCoolAndItsBestIsKeptUnderItsKey)
{
    carpeta_del_juego juego;
    ASSERT_TRUE(juego.lista);
    ASSERT_EQ(allegro_de_prueba(), 0);
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0);
    buffer = create_bitmap(640, 480);
    install_timer();
    install_sound(DIGI_NONE, MIDI_AUTODETECT, nullptr);
    set_trans_blender(255, 255, 255, 128);

    // Chords and single notes of a short tune, 12 s at 150 beats a minute.
    std::filesystem::create_directory("mine");
    prueba::escribir("mine/tune.mid",
                     prueba::midi({{"Tune", 1, 24, 10, 1, 60}, {"", 1, 12, 10, 2, 67}}, "", 150));
    std::ofstream(ARCHIVO_PREFERENCIAS) << "[library]\nfolder1 = mine\n";
    cargar_biblioteca("/nonexistent");
    ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1));
    const int indice = CANCIONES_EN_LISTA;
    const cancion &s = biblioteca[size_t(indice)];
    ASSERT_TRUE(s.habilitada) << s.motivo;
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(s.chart, chart, error)) << error;
    ASSERT_GE(chart.size(), 16u);

    en_espera = mirar_y_descansar;
    {
        jugador_perfecto jugador(chart);
        empezar(LIMITE);
        play_song(indice);
        EXPECT_EQ(jugador.rasgueos(), int(chart.size()));
    }
    en_espera = descansar;
    EXPECT_GE(cools, int(chart.size()) - 1);
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0);
    // 100.0 % is every note COOL; kept under the music's key, not its file name.
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(indice), PRECISION_MAXIMA);
    std::ifstream archivo(ARCHIVO_PREFERENCIAS);
    const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
    EXPECT_NE(texto.find("[mejores]"), std::string::npos) << texto;
    EXPECT_NE(texto.find(s.clave + " = 1000"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("tune"), std::string::npos) << texto;
}

}  // namespace
