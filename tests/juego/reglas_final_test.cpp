// The rules of play: the two end-of-song screens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "prueba_de_reglas.h"
#include "sondeo.h"

using namespace escenario;
namespace {

TEST_F(Reglas, ResultsScreenShowsTheThreeCounters)
{
    barra b;
    b.cools = 12;
    b.goods = 3;
    b.misses = 7;
    sondeo::tecla(KEY_ENTER, 1, 2);  // pressed on the first frame shown
    b.show_ranking();
    EXPECT_FALSE(key[KEY_ENTER]);  // it waited for the release
    EXPECT_TRUE(igual(pixel(132, 0), COLOR_BARRA[BARRA_RESULTADOS]));
    EXPECT_TRUE(igual(pixel(131, 0), {0, 0, 0}));
    // The three lines, as the font writes them, centred on 320.
    const char *lineas[] = {"Cools : 12", "Goods : 3", "Misses: 7"};
    const int ys[] = {100, 130, 160};
    BITMAP *esperado = create_bitmap(640, 480);
    clear_to_color(esperado, color(COLOR_BARRA[BARRA_RESULTADOS]));
    for (int i = 0; i < 3; ++i)
        textprintf_centre_ex(esperado, font, 320, ys[i], makecol(0, 0, 0), -1, "%s", lineas[i]);
    int diferencias = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 200; x < 440; ++x)
            diferencias += getpixel(esperado, x, y) != getpixel(buffer, x, y);
    EXPECT_EQ(diferencias, 0);
    destroy_bitmap(esperado);
}

TEST_F(Reglas, ResultsScreenIsNotDrawnWhenTheKeyIsAlreadyHeld)
{
    for (int k : {KEY_ENTER, KEY_ESC}) {
        barra b;
        clear_to_color(buffer, makecol(1, 2, 3));
        key[k] = 1;
        sondeo::reiniciar();
        sondeo::tecla(k, 0, 1);
        b.show_ranking();
        EXPECT_TRUE(igual(pixel(132, 0), {1, 2, 3})) << k;
    }
}

TEST_F(Reglas, GameOverStopsTheMusicAndClearsTheFlag)
{
    tablero t;
    t.cargar(0);
    t.empezar();
    ASSERT_GE(midi_pos, 0);
    barra b;
    gameover = true;
    // Still held from the menu: released on the first poll; the screen is
    // shown on the second; pressed again on the third, released on the fourth.
    sondeo::tecla(KEY_ENTER, 0, 1);
    sondeo::tecla(KEY_ENTER, 3, 4);
    b.game_over();
    EXPECT_GE(sondeo::sondeos(), 4) << "it waited for a new press and its release";
    EXPECT_LT(midi_pos, 0);
    EXPECT_FALSE(gameover);
    EXPECT_FALSE(key[KEY_ENTER]);
    EXPECT_TRUE(igual(pixel(120, 100), COLOR_BARRA[BARRA_GAME_OVER]));
    EXPECT_TRUE(igual(pixel(519, 379), COLOR_BARRA[BARRA_GAME_OVER]));
    EXPECT_TRUE(igual(pixel(119, 100), {0, 0, 0}));
}

}  // namespace
