// The datafiles' pictures: which are opaque and which have see-through shapes.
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

// The game presents every frame as a masked sprite: a mask pixel in a
// full-screen picture would let the previous frame show through it.
TEST_F(Datafiles, FullScreenAndBackgroundPicturesAreOpaque)
{
    const item_de opacas[] = {
        {&DATAFILE_MENU, MENU_FONDO_PRINCIPAL}, {&DATAFILE_MENU, MENU_FONDO_OPCIONES},
        {&DATAFILE_MENU, MENU_IMAGEN},          {&DATAFILE_TABLERO, TABLERO_FONDO},
        {&DATAFILE_HOWTO, HOWTO_LA_META},       {&DATAFILE_HOWTO, HOWTO_TRASTES_Y_ACORDES},
        {&DATAFILE_HOWTO, HOWTO_COOL_Y_GOOD},   {&DATAFILE_HOWTO, HOWTO_FALLOS_Y_ENERGIA},
        {&DATAFILE_HOWTO, HOWTO_MENUS},         {&DATAFILE_MENU, MENU_UNIDAD_VOLUMEN},
        {&DATAFILE_BARRA, BARRA_UNIDAD},        {&DATAFILE_TABLERO, TABLERO_BRILLO_1},
        {&DATAFILE_TABLERO, TABLERO_BRILLO_2},  {&DATAFILE_TABLERO, TABLERO_BRILLO_3},
    };
    for (const item_de &i : opacas) {
        BITMAP *b = bitmap(*i.datafile, i.item);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(transparentes(b), 0) << i;
    }
}

// Sprites with a shape: their corners are see-through, their middle is not.
TEST_F(Datafiles, ShapedSpritesHaveTransparentCornersAndSolidMiddles)
{
    const item_de formas[] = {
        {&DATAFILE_MENU, MENU_CURSOR},       {&DATAFILE_MENU, MENU_CURSOR_CANCIONES},
        {&DATAFILE_TABLERO, TABLERO_NOTA_1}, {&DATAFILE_TABLERO, TABLERO_NOTA_2},
        {&DATAFILE_TABLERO, TABLERO_NOTA_3}, {&DATAFILE_BARRA, BARRA_RESULTADOS},
        {&DATAFILE_BARRA, BARRA_GAME_OVER},
    };
    for (const item_de &i : formas) {
        BITMAP *b = bitmap(*i.datafile, i.item);
        ASSERT_NE(b, nullptr) << i;
        SCOPED_TRACE(testing::PrintToString(i));
        EXPECT_GT(transparentes(b), 0);
        EXPECT_EQ(transparentes(b, b->w - 2, b->h - 2, b->w, b->h), 4) << "bottom-right corner";
        EXPECT_EQ(transparentes(b, b->w / 2 - 2, b->h / 2 - 2, b->w / 2 + 2, b->h / 2 + 2), 0)
            << "middle";
    }
}

}  // namespace
