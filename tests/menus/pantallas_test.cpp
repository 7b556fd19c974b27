// What the menu screens draw, read back from the frame in buffer: the gauge's
// units, each cursor's place, and the titles' grey by habilitado. Items are
// plain coloured rectangles, so every pixel tells which item put it there.
// Needs a display (the shared one of `make test`); it sends no keys.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "pantalla_de_prueba.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "menus/menu.h"
#include "texto_en_pantalla.h"

namespace {

struct colores {
    int fondo, cursor, marco, unidad, cursor_canciones;
};

class MenuPantallas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With no sound the options screen says so in the game's lettering.
        ASSERT_NO_FATAL_FAILURE(abrir_pantalla_de_prueba());
    }

    void SetUp() override
    {
        c = {makecol(20, 40, 60), makecol(255, 0, 0), makecol(255, 255, 255), makecol(0, 255, 0),
             makecol(255, 255, 0)};
        // A flat picture for each bitmap item; the tunes are never touched
        // by drawing and stay empty.
        struct pieza {
            int item, ancho, alto, color;
        };
        // clang-format off
        const pieza piezas[] = {
            {MENU_FONDO_PRINCIPAL,  640, 480, c.fondo},
            {MENU_FONDO_OPCIONES,   640, 480, c.fondo},
            {MENU_CURSOR,           30,  20,  c.cursor},
            {MENU_MARCO_VOLUMEN,    102, 12,  c.marco},
            {MENU_UNIDAD_VOLUMEN,   2,   10,  c.unidad},
            {MENU_IMAGEN,           500, 380, c.fondo},
            {MENU_CURSOR_CANCIONES, 20,  20,  c.cursor_canciones},
        };
        // clang-format on
        items.assign(MENU_ITEMS + 1, DATAFILE{nullptr, DAT_END, 0, nullptr});
        for (const pieza &p : piezas) {
            BITMAP *b = create_bitmap(p.ancho, p.alto);
            clear_to_color(b, p.color);
            items[p.item] = DATAFILE{b, DAT_BITMAP, 0, nullptr};
        }
        // The frame is an outline: its inside shows what lies under it.
        BITMAP *marco = static_cast<BITMAP *>(items[MENU_MARCO_VOLUMEN].dat);
        rectfill(marco, 1, 1, 100, 10, bitmap_mask_color(marco));
        dmenu = items.data();
        volumen = 128;
    }
    void TearDown() override
    {
        for (DATAFILE &d : items)
            if (d.type == DAT_BITMAP)
                destroy_bitmap(static_cast<BITMAP *>(d.dat));
        dmenu = nullptr;
        for (bool &h : habilitado)
            h = true;
    }

    // Top-left corner of the first pixel of colour `color`, scanning rows.
    static bool primero(int color, int &x, int &y)
    {
        for (y = 0; y < 480; ++y)
            for (x = 0; x < 640; ++x)
                if (getpixel(buffer, x, y) == color)
                    return true;
        return false;
    }

    colores c;
    std::vector<DATAFILE> items;
};

TEST_F(MenuPantallas, GaugeShowsOneUnitPerEightStepsPlusOne)
{
    const struct {
        int volumen, unidades;
    } casos[] = {{0, 1}, {7, 1}, {8, 2}, {127, 16}, {128, 17}, {248, 32}, {255, 32}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.volumen);
        volumen = caso.volumen;
        dibujar_opciones(0);
        // Along a row through the units, count the runs of unit colour and
        // check each starts 3 pixels after the one before, the first at 401.
        std::vector<int> comienzos;
        for (int x = 0; x < 640; ++x)
            if (getpixel(buffer, x, 127) == c.unidad && getpixel(buffer, x - 1, 127) != c.unidad)
                comienzos.push_back(x);
        ASSERT_EQ(int(comienzos.size()), caso.unidades);
        for (size_t i = 0; i < comienzos.size(); ++i)
            EXPECT_EQ(comienzos[i], 401 + 3 * int(i));
        int x, y;
        ASSERT_TRUE(primero(c.unidad, x, y));
        EXPECT_EQ(y, 123);
        ASSERT_TRUE(primero(c.marco, x, y));
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 122);
    }
}

TEST_F(MenuPantallas, EachScreenPutsItsCursorOnItsOwnGrid)
{
    const struct {
        const char *pantalla;
        void (*dibujar)(int);
        int color_cursor;  // an index into colores
        int x, y, alto_fila;
    } casos[] = {
        {"main", dibujar_principal, 1, 200, 175, 37},
        {"options", dibujar_opciones, 1, 10, 110, 47},
        {"songs", dibujar_canciones, 4, 20, 95, 25},
    };
    for (const auto &caso : casos)
        for (int opcion = 0; opcion <= 3; ++opcion) {
            SCOPED_TRACE(std::string(caso.pantalla) + " entry " + std::to_string(opcion));
            caso.dibujar(opcion);
            const int color = caso.color_cursor == 1 ? c.cursor : c.cursor_canciones;
            int x, y;
            ASSERT_TRUE(primero(color, x, y));
            EXPECT_EQ(x, caso.x);
            EXPECT_EQ(y, caso.y + caso.alto_fila * opcion);
        }
}

TEST_F(MenuPantallas, TheOptionsRowsBelowBackShowOnlyWhileTheCursorIsOnOne)
{
    const int rotulo = makecol(255, 240, 214);
    for (int opcion = 0; opcion <= 6; ++opcion) {
        SCOPED_TRACE(opcion);
        dibujar_opciones(opcion);
        // Below Back's row, left of the gauge's column: the picture and
        // the cursor alone, unless the cursor is on an added row.
        int otros = 0;
        for (int y = 293; y < 480; ++y)
            for (int x = 0; x < 380; ++x)
                otros += getpixel(buffer, x, y) != c.fondo && getpixel(buffer, x, y) != c.cursor;
        EXPECT_EQ(otros > 0, opcion >= 4) << otros << " pixels drawn below Back";
        int x, y;
        ASSERT_TRUE(primero(c.cursor, x, y));
        EXPECT_EQ(y, 110 + 47 * opcion);
        if (opcion < 4)
            continue;
        for (const char *t : {"No-fail", "Scroll", "Offset"}) {
            EXPECT_TRUE(muestra_texto(buffer, t, letra_titulo(), rotulo, 293)) << t;
        }
    }
}

TEST_F(MenuPantallas, SongTitlesAreWhiteWhenEnabledAndGreyOtherwise)
{
    habilitado[1] = false;
    dibujar_canciones(3);
    BITMAP *esperado = create_bitmap(640, 480);
    clear_to_color(esperado, 0);
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        const int gris = i == 1 ? 96 : 255;
        textout_ex(esperado, font, nombres[i], 45, 105 + 25 * i, makecol(gris, gris, gris), -1);
    }
    int distintos = 0, texto = 0;
    for (int y = 100; y < 170; ++y)
        for (int x = 40; x < 640; ++x) {
            distintos += getpixel(esperado, x, y) != getpixel(buffer, x, y);
            texto += getpixel(esperado, x, y) != 0;
        }
    destroy_bitmap(esperado);
    EXPECT_GT(texto, 0);
    EXPECT_EQ(distintos, 0);
}

}  // namespace
