// The whole game through its main menu: the first run's pages, the cursor,
// the bonus screen and the way out.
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

// With no settings file written beforehand, the game writes 128 (0x80, 0x00) before the first page
// shows, and the three reads of the file pin that neither the pages, the main menu nor quitting
// change it.
TEST_F(MenuPartida, FirstRunShowsThePagesOnceThenTheMainMenuAndEscapeQuits)
{
    empezar();
    ASSERT_TRUE(esperar_fotograma(*j, esperados->pagina(0), "first-page"));
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00})) << "the file is made before the pages";
    pasar_paginas();
    al_principal(0, "first-main");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "first-main-still"));
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00}));
    EXPECT_TRUE(j->vivo());
    salir_con_escape();
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00})) << "the main menu never writes the volume";
}

// A stored 42 (0x2A, 0x00) is taken as an earlier run, so the game goes straight to the main menu
// with no pages.
TEST_F(MenuPartida, StoredVolumeSkipsThePagesAndTheCursorMovesOneEntryPerPress)
{
    escribir(ajustes, {0x2A, 0x00});
    empezar();
    al_principal(0, "main-at-once");
    auto principal = [&](int o) { return esperados->principal(o); };
    // Up on entry 0 and Down on entry 3 leave the cursor where it is: the menu does not wrap.
    mover("Up", principal, 0, "main-up-at-top");
    for (int o = 1; o <= 3; ++o)
        mover("Down", principal, o, "main-down-" + std::to_string(o));
    mover("Down", principal, 3, "main-down-at-bottom");
    // A press shorter than two passes still moves the cursor, by one.
    j->tecla("Up", 30);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(2), "main-up-short"));
    // Seeing entry 2 still there 300 ms later catches a second, late step from the same short
    // press.
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-up-short-after", 300));
    mover("Down", principal, 3, "main-down-after-short");
    // Held far longer than a press: still one entry.
    j->tecla("Up", 600);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(2), "main-up-held"));
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-up-held-after"));
    mover("Down", principal, 3, "main-back-to-quit");

    // The options gauge shows the stored 42: 6 units.
    mover("Up", principal, 2, "main-up-2");
    mover("Up", principal, 1, "main-up-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 42), "options-42"));
    j->tecla("Escape");
    al_principal(0, "main-from-options");
    // Merely opening and leaving the options must not rewrite the stored 42.
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x2A, 0x00}));

    // Enter on the last entry quits as well.
    for (int o = 1; o <= 3; ++o)
        mover("Down", principal, o, "main-down-again-" + std::to_string(o));
    j->tecla("Return");
    // The test takes a zero from esperar_fin within 5000 ms as the game having ended by itself.
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

// Entry 2 of the main menu opens the bonus screen; Enter there changes nothing, and only Escape
// returns, with the cursor still on entry 2.
TEST_F(MenuPartida, BonusScreenShowsItsWordsUntilEscape)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    mover("Down", principal, 2, "main-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->bonus(), "bonus"));
    EXPECT_GT(escuchar(800), AUDIBLE) << "the bonus music does not play";
    EXPECT_TRUE(sigue(*j, esperados->bonus(), "bonus-stays", 600));
    j->tecla("Return");
    EXPECT_TRUE(sigue(*j, esperados->bonus(), "bonus-ignores-enter"));
    j->tecla("Escape");
    al_principal(2, "main-after-bonus");
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-after-bonus-still"));
    // Waiting FIN_DE_NOTAS first lets notes already sounding die away, so the silence check shows
    // only whether the music was stopped.
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "the bonus music plays on";
    EXPECT_TRUE(j->vivo()) << "the Escape that closed the bonus screen quit the game";
    salir_con_escape();
}

}  // namespace
}  // namespace prueba_de_menus
