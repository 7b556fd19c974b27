// The whole game through its options: the volume changed and stored, the
// pages and the picture.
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

TEST_F(MenuPartida, OptionsChangeAndStoreTheVolumeShowThePagesAndThePicture)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    EXPECT_EQ(escuchar(500), 0) << "the main menu is not silent";
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 128), "options-128"));
    EXPECT_TRUE(sigue(*j, esperados->opciones(0, 128), "options-128-after"))
        << "the entering press acted twice";
    EXPECT_GT(escuchar(800), AUDIBLE) << "the volume-test tune does not play";

    // Right raises the volume on every pass while held, rewriting the file;
    // the gauge follows.
    j->tecla("Right", 100);
    const int subido = volumen_en(ajustes);
    EXPECT_GT(subido, 128);
    EXPECT_LE(subido, 255);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, subido), "options-raised"));
    // Held long enough to reach the top, where it stays. The passes are
    // paced at 60 a second, so the whole range takes about 4 s.
    j->tecla("Right", 3000);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0xFF, 0x00}));
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 255), "options-255"));
    j->tecla("Left", 6000);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x00, 0x00}));
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 0), "options-0"));
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "volume 0 is not applied at once";
    // Two seconds held are 120 passes: a player can stop anywhere between
    // the ends, on any machine.
    j->tecla("Right", 2000);
    const int dos_segundos = volumen_en(ajustes);
    EXPECT_GE(dos_segundos, 60) << "the volume moves too slowly";
    EXPECT_LE(dos_segundos, 240) << "the volume moves faster than the passes";
    // A press shorter than two passes still takes a step, and only about one.
    j->tecla("Left", 30);
    const int final = volumen_en(ajustes);
    EXPECT_LT(final, dos_segundos) << "a 30 ms press was lost";
    EXPECT_GE(final, dos_segundos - 3);
    auto opciones = [&](int o) { return esperados->opciones(o, final); };

    // Entry 1: the pages again; the selecting press does not skip page 0.
    mover("Down", opciones, 1, "options-1");
    j->tecla("Return");
    EXPECT_GT(escuchar(500), 0) << "the tune stopped for the pages";
    pasar_paginas();
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(1, final), "options-after-pages"));
    EXPECT_TRUE(sigue(*j, esperados->opciones(1, final), "options-after-pages-still"));

    // Left and Right act on the volume entry only.
    j->tecla("Right", 200);
    EXPECT_EQ(volumen_en(ajustes), final);

    // Entry 2: the picture screen, until Escape.
    mover("Down", opciones, 2, "options-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->imagen(), "picture"));
    EXPECT_TRUE(sigue(*j, esperados->imagen(), "picture-stays"));
    j->tecla("Escape");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(2, final), "options-after-picture"));

    // Escape leaves the options for the main menu and does not quit.
    j->tecla("Escape");
    al_principal(0, "main-after-options");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-options-still"));
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "the tune plays on outside the options";
    EXPECT_TRUE(j->vivo());

    // Enter on entry 3 leaves too.
    mover("Down", principal, 1, "main-1-again");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, final), "options-again"));
    for (int o = 1; o <= 3; ++o)
        mover("Down", opciones, o, "options-down-" + std::to_string(o));
    j->tecla("Return");
    al_principal(0, "main-from-return-entry");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-return-entry-still"));
    EXPECT_EQ(volumen_en(ajustes), final);
    salir_con_escape();
}

}  // namespace
}  // namespace prueba_de_menus
