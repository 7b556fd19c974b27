// The game's screen for the drawing tests: a real 640x480 window, the frame
// buffer the screens draw into, and the game's lettering read from the data
// tree, the tests staying in their own folder.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include "allegro_prueba.h"
#include "comun/globales.h"
#include "datos/letras.h"

// Call it with ASSERT_NO_FATAL_FAILURE, from a suite's SetUpTestSuite.
inline void abrir_pantalla_de_prueba()
{
    ASSERT_EQ(allegro_de_prueba(), 0);
    set_color_depth(desktop_color_depth() ? desktop_color_depth() : 32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0) << allegro_error;
    buffer = create_bitmap(640, 480);
    char aqui[4096];
    ASSERT_NE(getcwd(aqui, sizeof aqui), nullptr);
    ASSERT_EQ(chdir(TRASTES_DATA_DIR), 0);
    cargar_letras();
    ASSERT_EQ(chdir(aqui), 0);
}

// A window to play songs in, for the tests that play through the play loop
// with the real timer: the frame buffer, the timer, the library's MIDI
// synthesiser and no digital sound, and the board's blender.
inline void abrir_ventana_de_juego()
{
    ASSERT_EQ(allegro_de_prueba(), 0);
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0) << allegro_error;
    buffer = create_bitmap(640, 480);
    install_timer();
    install_sound(DIGI_NONE, MIDI_AUTODETECT, nullptr);
    set_trans_blender(255, 255, 255, 128);
}
