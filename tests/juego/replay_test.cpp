// The play loop through golden replays (replays/README.md), and what a
// replay shows besides its log: the Num Lock calls and the drawn frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "juego/barra.h"
#include "juego/tablero.h"
#include "replay.h"

namespace {

const std::string CARPETA = TRASTES_SOURCE_DIR "/tests/juego/replays/";

std::vector<std::string> replays()
{
    std::vector<std::string> nombres;
    for (const auto &f : std::filesystem::directory_iterator(CARPETA))
        if (f.path().extension() == ".txt")
            nombres.push_back(f.path().stem().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, PlaysAsRecorded)
{
    const replay::entrada e = replay::leer(CARPETA + GetParam() + ".txt");
    const replay::salida s = replay::correr(e);
    // TRASTES_GRABAR=1 prints what was played, to record a new replay.
    if (std::getenv("TRASTES_GRABAR"))
        for (const std::string &linea : s.log)
            std::cout << "= " << linea << "\n";
    ASSERT_FALSE(e.esperado.empty()) << "a replay without expectations checks nothing";
    EXPECT_EQ(replay::comparar(s.log, e.esperado), "");
    if (e.precision != -2) {
        EXPECT_EQ(s.precision, e.precision) << "accuracy, in tenths of a percent";
    }
    if (e.racha != -1) {
        EXPECT_EQ(s.racha, e.racha) << "longest run";
    }
}

INSTANTIATE_TEST_SUITE_P(Replays, Replay, ::testing::ValuesIn(replays()), [](const auto &info) {
    return info.param;
});

TEST(ReplayCheck, AnAlteredReplayFails)
{
    const replay::entrada original = replay::leer(CARPETA + "cool_good_wrong.txt");
    ASSERT_EQ(replay::comparar(replay::correr(original).log, original.esperado), "");

    // The first strum two ticks later: its COOL becomes a GOOD.
    replay::entrada tarde = original;
    for (auto &[desde, teclas] : tarde.teclas)
        desde += 2;
    EXPECT_NE(replay::comparar(replay::correr(tarde).log, tarde.esperado), "");

    // One expected figure changed.
    replay::entrada otra = original;
    otra.esperado[0].replace(otra.esperado[0].find("energia=121"), 11, "energia=122");
    EXPECT_NE(replay::comparar(replay::correr(otra).log, otra.esperado), "");
}

TEST(ReplayCheck, NumLockLightsForOneStepOnEveryBeatChange)
{
    replay::entrada e;
    e.fin = 100;
    e.lotes = {{50, 3}};  // one batch of three steps that all see tick 52
    const replay::salida s = replay::correr(e);
    int pasos = 0;
    for (int n : s.pasos_por_cuadro)
        pasos += n;
    ASSERT_EQ(int(s.leds.size()), pasos) << "one call per logic step";
    ASSERT_EQ(pasos, 100);
    // Beats 1..5 start at ticks 1, 21, 41, 61, 81.
    size_t i = 0;
    int beat_anterior = 0;
    for (size_t k = 0; k < s.pasos_por_cuadro.size(); ++k)
        for (int paso = 0; paso < s.pasos_por_cuadro[k]; ++paso, ++i) {
            const bool cambio = s.beats[k] != beat_anterior;
            beat_anterior = s.beats[k];
            EXPECT_EQ(s.leds[i].valor, cambio ? KB_NUMLOCK_FLAG : -1)
                << "tick " << s.leds[i].cuadro;
        }
    int encendidas = 0;
    for (const auto &l : s.leds)
        encendidas += l.valor == KB_NUMLOCK_FLAG;
    EXPECT_EQ(encendidas, 5);
}

TEST(ReplayCheck, ASongStartsWithGameOverCleared)
{
    // As if the previous song was abandoned right after its gauge ran empty.
    gameover = true;
    replay::entrada e;
    e.fin = 10;
    const replay::salida s = replay::correr(e);
    EXPECT_EQ(s.log.back(), "fin resultados 10");
}

TEST(ReplayCheck, TheFrameShowsBoardVideoFlashGaugeAndTickCounter)
{
    replay::entrada e;
    e.chart = {{CARRIL_2, 1, 138}, {CARRIL_1 | CARRIL_3, 30, 167}};
    e.teclas = {{137, {KEY_W}}, {138, {KEY_W, KEY_BACKSPACE}}, {139, {}}};
    e.fin = 150;
    bool visto = false;
    replay::correr(e, [&](int tick) {
        if (tick != 140)
            return;
        visto = true;
        using namespace escenario;
        // The COOL of tick 138 was restarted by the frame of 138 and drawn
        // from the frame of 139 on: at 140 it is in its second frame, y 178.
        const caja cool = buscar(makecol(0, 240 - 8 * 2, 0));
        EXPECT_FALSE(cool.vacio);
        EXPECT_GE(cool.y0, 178);
        EXPECT_GE(cool.x0, 400);
        // The board, and the second note at y 490 - 3 * (140 - 30 + 1).
        EXPECT_TRUE(igual(pixel(482, 470), COLOR_TABLERO[TABLERO_FONDO]));
        EXPECT_TRUE(igual(pixel(489, 490 - 3 * 111), COLOR_TABLERO[TABLERO_NOTA_1]));
        EXPECT_TRUE(igual(pixel(560, 490 - 3 * 111), COLOR_TABLERO[TABLERO_NOTA_3]));
        // Song 0's first animation at (100, 150), in its own colours.
        int n, f;
        frame_abierto(n, f);
        EXPECT_EQ(n, 23);
        EXPECT_TRUE(igual(pixel(100, 150), color_video(n, f)));
        // The gauge: 121 energy, 30 units.
        EXPECT_TRUE(igual(pixel(5 + 3 * 29 + 1, 31), COLOR_BARRA[BARRA_UNIDAD]));
        EXPECT_FALSE(igual(pixel(5 + 3 * 30 + 1, 31), COLOR_BARRA[BARRA_UNIDAD]));
        // The tick counter, white, as the font writes "140" at (200, 10).
        BITMAP *esperado = create_bitmap(40, 8);
        clear_to_color(esperado, 0);
        textprintf_ex(esperado, font, 0, 0, makecol(255, 255, 255), -1, "%d", 140);
        int diferencias = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 40; ++x)
                diferencias += getpixel(esperado, x, y) != getpixel(buffer, 200 + x, 10 + y);
        EXPECT_EQ(diferencias, 0);
        destroy_bitmap(esperado);
    });
    EXPECT_TRUE(visto);
}

}  // namespace
