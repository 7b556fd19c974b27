// The datafiles' pictures: sizes that fit where the game draws them.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datos/datafiles_del_juego.h"

#include "prueba_de_datafiles.h"

namespace {

TEST_F(Datafiles, GaugeUnitsFitInsideTheirFrames)
{
    struct gauge {
        const datafile_esperado &datafile;
        int marco, unidad, unidades;
    };
    // Volume: 32 units at (401 + 3i, 123) in a frame at (400, 122);
    // performance: 40 units at (6 + 3i, 31) in a frame at (5, 30).
    for (const gauge &g : {gauge{DATAFILE_MENU, MENU_MARCO_VOLUMEN, MENU_UNIDAD_VOLUMEN, 32},
                           gauge{DATAFILE_BARRA, BARRA_MARCO, BARRA_UNIDAD, 40}}) {
        SCOPED_TRACE(g.datafile.ruta);
        BITMAP *marco = bitmap(g.datafile, g.marco), *unidad = bitmap(g.datafile, g.unidad);
        ASSERT_TRUE(marco && unidad);
        EXPECT_LE(unidad->w, 2) << "units 3 px apart need a gap between them";
        EXPECT_EQ(marco->w, 3 * g.unidades + 2) << "a 3-px slot per unit inside a one-pixel rim";
        EXPECT_EQ(marco->h, unidad->h + 2);
    }
}

TEST_F(Datafiles, BoardSpritesFitTheirLanes)
{
    BITMAP *franja = bitmap(DATAFILE_TABLERO, TABLERO_FRANJA);
    ASSERT_NE(franja, nullptr);
    const int carriles[3] = {7, 43, 78};  // lane columns from the board's left edge
    const int notas[3] = {TABLERO_NOTA_1, TABLERO_NOTA_2, TABLERO_NOTA_3};
    const int brillos[3] = {TABLERO_BRILLO_1, TABLERO_BRILLO_2, TABLERO_BRILLO_3};
    for (int carril = 0; carril < 3; ++carril) {
        SCOPED_TRACE("lane " + std::to_string(carril + 1));
        BITMAP *nota = bitmap(DATAFILE_TABLERO, notas[carril]),
               *brillo = bitmap(DATAFILE_TABLERO, brillos[carril]);
        ASSERT_TRUE(nota && brillo);
        const int siguiente = carril < 2 ? carriles[carril + 1] : 7 + franja->w;
        EXPECT_LE(carriles[carril] + nota->w, siguiente) << "the note stays in its lane";
        EXPECT_GE(nota->w, 28);
        EXPECT_EQ(nota->h, franja->h) << "a note's top meets the strip's top, and so its bottom";
        EXPECT_EQ(brillo->w, nota->w);
        EXPECT_GE(brillo->h, 120) << "the highlight lights the lane below the strip";
        EXPECT_LE(90 + brillo->h, 480) << "the highlight ends on the board";
    }
    EXPECT_EQ(7 + franja->w, 78 + bitmap(DATAFILE_TABLERO, TABLERO_NOTA_3)->w)
        << "the strip spans the three lanes";
}

TEST_F(Datafiles, CursorsFitBesideTheirLabels)
{
    BITMAP *cursor = bitmap(DATAFILE_MENU, MENU_CURSOR),
           *canciones = bitmap(DATAFILE_MENU, MENU_CURSOR_CANCIONES);
    ASSERT_TRUE(cursor && canciones);
    EXPECT_LE(cursor->h, 37) << "main-menu positions are 37 px apart";
    EXPECT_LE(cursor->w, 40);
    EXPECT_LE(20 + canciones->w, 45) << "song titles start at x = 45";
    EXPECT_GE(95 + canciones->h, 105 + 8) << "the cursor covers its title's text row";
    EXPECT_LE(95 + canciones->h, 105 + 25) << "and stays clear of the next title";
}

TEST_F(Datafiles, EndScreensAreCentredAndOnScreen)
{
    BITMAP *resultados = bitmap(DATAFILE_BARRA, BARRA_RESULTADOS),
           *fin = bitmap(DATAFILE_BARRA, BARRA_GAME_OVER);
    ASSERT_TRUE(resultados && fin);
    EXPECT_EQ(132 + resultados->w / 2, 320);
    EXPECT_EQ(120 + fin->w / 2, 320);
    EXPECT_LE(resultados->h, 480);
    EXPECT_LE(100 + fin->h, 480);
    // The results card is drawn at the top of the screen: it is whole there,
    // its top edge below the picture's first rows, not cut off by the screen's.
    EXPECT_EQ(transparentes(resultados, 0, 0, resultados->w, 3), resultados->w * 3)
        << "the results card runs off the top of the screen";
}

// The results screen writes its counts in black 8-px text centred on the
// screen's x = 320 (the picture's 188): the ground under them must be light.
TEST_F(Datafiles, ResultsCountsSitOnLightGround)
{
    BITMAP *b = bitmap(DATAFILE_BARRA, BARRA_RESULTADOS);
    ASSERT_NE(b, nullptr);
    ASSERT_GE(b->h, 168);
    for (int linea : {100, 130, 160}) {
        // "Misses: 99999" is 13 characters of 8 px: 52 px each side.
        int oscuros = 0;
        for (int y = linea - 2; y < linea + 10; ++y)
            for (int x = 188 - 56; x < 188 + 56; ++x) {
                const int c = getpixel(b, x, y);
                const int luz = (getr24(c) * 3 + getg24(c) * 6 + getb24(c)) / 10;
                oscuros += luz < 170;
            }
        EXPECT_EQ(oscuros, 0) << "line at y = " << linea;
    }
}

}  // namespace
