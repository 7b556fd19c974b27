// A song of one's own played as a song: found in the player's folder,
// charted by the game, played in a real window with the real timer and MIDI
// player by the scripted perfect player, to a results screen of every note
// COOL; its best kept under the key of its music.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pantalla_de_prueba.h"
#include "biblioteca/biblioteca.h"
#include "biblioteca/mejores_por_cancion.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "jugador_perfecto.h"
#include "midi_de_prueba.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "mirada.h"

namespace {

using namespace mirada;
constexpr std::chrono::seconds LIMITE{60};

// The window, the timer and the MIDI player, once for the program.
void abrir_ventana()
{
    static bool abierta = false;
    if (abierta)
        return;
    ASSERT_NO_FATAL_FAILURE(abrir_ventana_de_juego());
    abierta = true;
}

TEST(CancionPropia, APerfectPlayerGetsEveryNoteCoolAndItsBestIsKeptUnderItsKey)
{
    carpeta_del_juego juego;
    ASSERT_TRUE(juego.lista);
    abrir_ventana();
    if (HasFatalFailure())
        return;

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

// The bar's tails at the last idle pass: the chart's and those held.
int colas = 0, colas_tenidas = 0;
void mirar_colas(const tablero &t, const barra &b, int resultado)
{
    colas = b.colas;
    colas_tenidas = b.colas_tenidas;
    mirar_y_descansar(t, b, resultado);
}

// Long notes and fast runs in a player's folder with a song.ini asking for
// the demanding chart: the listing names its sustains and HOPOs, and the
// perfect player, strumming every note and holding every tail to its end,
// gets every note COOL and every sustain held. 100 beats a minute, 12 s.
TEST(CancionPropia, LongNotesAreSustainsAndAFastRunIsHoposPlayedAllCoolAndHeld)
{
    carpeta_del_juego juego;
    ASSERT_TRUE(juego.lista);
    abrir_ventana();
    if (HasFatalFailure())
        return;
    // Three notes of two beats, then eight sixteenths (150 ms apart) up
    // and down a scale; twice, from beat 4.
    std::vector<prueba::nota> notas;
    for (const double desde : {4.0, 12.0}) {
        for (int i = 0; i < 3; ++i)
            notas.push_back({desde + 2 * i, 60 + 4 * i, 2});
        for (int i = 0; i < 8; ++i)
            notas.push_back({desde + 6 + i / 4.0, 60 + 2 * (i < 4 ? i : 8 - i), 0.2});
    }
    std::filesystem::create_directories("mine/runs");
    prueba::escribir("mine/runs/runs.mid", prueba::melodia("Runs", notas, 100));
    std::ofstream("mine/runs/song.ini") << "[song]\nname = Runs\ndifficulty = demanding\n";
    std::ofstream(ARCHIVO_PREFERENCIAS) << "[library]\nfolder1 = mine\n";

    FILE *listado = popen("DISPLAY= " TRASTES_GAME " --songs 2>&1", "r");
    ASSERT_TRUE(listado);
    std::string lista;
    for (char linea[512]; std::fgets(linea, sizeof linea, listado);)
        lista += linea;
    EXPECT_EQ(pclose(listado), 0) << lista;
    cargar_biblioteca("/nonexistent");
    ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1));
    const int indice = CANCIONES_EN_LISTA;
    const cancion &s = biblioteca[size_t(indice)];
    ASSERT_TRUE(s.habilitada) << s.motivo;
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(s.chart, chart, error)) << error;
    int largas = 0, hopos = 0;
    for (const nota_chart &n : chart) {
        largas += n.largo > 0;
        hopos += (n.marcas & MARCA_HOPO) != 0;
    }
    std::printf("%zu notes, %d sustains, %d HOPOs; listed as:\n%s", chart.size(), largas, hopos,
                lista.c_str());
    // The arranger keeps most of them (a note may give way to the minimum gap).
    EXPECT_GE(largas, 4);
    EXPECT_GE(hopos, 6);
    const std::string marcas =
        " (" + std::to_string(largas) + " sustains, " + std::to_string(hopos) + " HOPOs)";
    EXPECT_NE(lista.find("\"Runs\", " + std::to_string(chart.size()) + " notes" + marcas),
              std::string::npos)
        << lista;

    en_espera = mirar_colas;
    {
        jugador_perfecto jugador(chart);
        empezar(LIMITE);
        play_song(indice);
        EXPECT_EQ(jugador.rasgueos(), int(chart.size()));
    }
    en_espera = descansar;
    EXPECT_EQ(cools, int(chart.size()));
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0) << "missed at " << fallados;
    EXPECT_EQ(colas, largas);
    EXPECT_EQ(colas_tenidas, largas);
}

}  // namespace
