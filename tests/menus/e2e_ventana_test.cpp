// The whole game's window: its scale, a window or the whole screen, from
// the command line or the settings file.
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

#include "fotogramas.h"
#include "fixtures.h"
#include "juego/tablero.h"
#include "ventana.h"

#include "prueba_de_menus.h"

namespace prueba_de_menus {
namespace {

// A bigger window shows the same frames, each pixel a block of whole
// pixels: the menus composed in buffer, and the picture and bonus screens
// that draw straight onto the screen at the normal size.
TEST_F(MenuPartida, ScaleTwoShowsEveryScreenInTwoByTwoBlocks)
{
    escribir(ajustes, {0x80, 0x00});
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{"--scale", "2"},
                                     2);
    const e2e::captura primera = j->tomar();
    EXPECT_EQ(primera.ancho, 1280);
    EXPECT_EQ(primera.alto, 960);
    al_principal(0, "scaled-main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "scaled-main-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 128), "scaled-options"));
    auto opciones = [&](int o) { return esperados->opciones(o, 128); };
    mover("Down", opciones, 1, "scaled-options-1");
    mover("Down", opciones, 2, "scaled-options-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->imagen(), "scaled-picture"));
    j->tecla("Escape");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(2, 128), "scaled-options-after-picture"));
    j->tecla("Escape");
    al_principal(0, "scaled-main-again");
    mover("Down", principal, 1, "scaled-main-1-again");
    mover("Down", principal, 2, "scaled-main-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->bonus(), "scaled-bonus"));
    j->tecla("Escape");
    al_principal(2, "scaled-main-after-bonus");
    salir_con_escape();
}

TEST_F(MenuPartida, TheSettingsFileScalesTheWindowAndTheCommandLineWins)
{
    escribir(ajustes, {0x80, 0x00});
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[video]\nscale = 2\n";
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{}, 2);
    al_principal(0, "cfg-scaled-main");
    salir_con_escape();
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{"--scale=1"}, 1);
    al_principal(0, "cfg-unscaled-main");
    salir_con_escape();
}

// A window when the player asks for one, on the command line or in the
// settings file, and the screen-sized one of the library's choice otherwise;
// the scale applies to either.
TEST_F(MenuPartida, AWindowOrTheWholeScreenAsAsked)
{
    escribir(ajustes, {0x80, 0x00});
    const struct {
        const char *caso;
        const char *ajustes;
        std::vector<std::string> linea;
        int escala;
        const char *arriba;  // the top-level window the game's surface lies in
    } casos[] = {
        {"no choice", "", {}, 1, "1280x1024"},
        {"--window", "", {"--window"}, 1, "640x480"},
        {"--window --scale 2", "", {"--window", "--scale", "2"}, 2, "1280x960"},
        {"window = 1", "[video]\nwindow = 1\n", {}, 1, "640x480"},
        {"--fullscreen over window = 1", "[video]\nwindow = 1\n", {"--fullscreen"}, 1, "1280x1024"},
        {"window = 0", "[video]\nwindow = 0\n", {}, 1, "1280x1024"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::ofstream(datos->archivo("tres-trastes.cfg")) << c.ajustes;
        j = std::make_unique<e2e::juego>(datos->ruta, false, c.linea, c.escala);
        j->enfocar();
        al_principal(0, std::string("window-") + c.caso);
        const std::vector<std::string> arriba = e2e::ventanas_de_primer_nivel();
        EXPECT_NE(std::find(arriba.begin(), arriba.end(), c.arriba), arriba.end())
            << "top-level windows: " << ::testing::PrintToString(arriba);
        if (std::string(c.arriba) != "1280x1024") {
            EXPECT_EQ(std::find(arriba.begin(), arriba.end(), "1280x1024"), arriba.end())
                << "a screen-sized window as well";
        }
        salir_con_escape();
    }
}

// The test's screen is 1280 x 1024: scale 3 would be cropped, so the
// window is the largest that fits, scale 2.
TEST_F(MenuPartida, AScaleLargerThanTheScreenFallsBackToTheLargestThatFits)
{
    escribir(ajustes, {0x80, 0x00});
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[video]\nscale = 3\n";
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{"--window"}, 2);
    const e2e::captura primera = j->tomar();
    EXPECT_EQ(primera.ancho, 1280);
    EXPECT_EQ(primera.alto, 960);
    al_principal(0, "fallback-scaled-main");
    salir_con_escape();
}

}  // namespace
}  // namespace prueba_de_menus
