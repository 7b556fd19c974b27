// Every item of the four picture datafiles: its kind, and a size that fits
// where the game draws it. Loaded without a display and without colour
// conversion, so the bitmaps are exactly the stored 24-bit pictures.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "datafiles.h"

namespace {

// Root of the built data tree; each datafile's ruta is relative to it.
const std::string datos = TRASTES_DATA_DIR;

enum tipo { BMP, MIDI };

// Sizes the game's layout asks for; 0 means "not fixed here" (the fit is
// then checked by the relations below).
struct esperado {
    const char *archivo;
    int item;
    tipo t;
    int ancho, alto;
    const char *porque;
};

// Each index of each datafile appears once, in the order the files store them; the counting check
// below depends on that.
const esperado items[] = {
    {"menu.dat", 0, BMP, 640, 480, "main menu, full screen"},
    {"menu.dat", 1, BMP, 640, 480, "options menu, full screen"},
    {"menu.dat", 2, BMP, 0, 0, "menu cursor"},
    {"menu.dat", 3, BMP, 0, 0, "volume gauge frame at (400, 122)"},
    {"menu.dat", 4, BMP, 0, 0, "volume unit"},
    {"menu.dat", 5, MIDI, 0, 0, "volume-test tune"},
    {"menu.dat", 6, MIDI, 0, 0, "bonus tune"},
    {"menu.dat", 7, BMP, 500, 378, "picture screen at (70, 51), centred"},
    {"menu.dat", 8, BMP, 0, 0, "song-list cursor"},
    {"tablero.dat", 0, BMP, 158, 480, "board from x = 482 to the right edge"},
    {"tablero.dat", 1, BMP, 0, 0, "lane 1 highlight"},
    {"tablero.dat", 2, BMP, 0, 0, "lane 2 highlight"},
    {"tablero.dat", 3, BMP, 0, 0, "lane 3 highlight"},
    {"tablero.dat", 4, BMP, 103, 0, "target strip over the three lanes"},
    {"tablero.dat", 5, BMP, 0, 0, "lane 1 note"},
    {"tablero.dat", 6, BMP, 0, 0, "lane 2 note"},
    {"tablero.dat", 7, BMP, 0, 0, "lane 3 note"},
    {"barra.dat", 0, BMP, 0, 0, "performance bar frame"},
    {"barra.dat", 1, BMP, 0, 0, "performance bar unit"},
    {"barra.dat", 2, BMP, 376, 0, "results picture at (132, 0), centred"},
    {"barra.dat", 3, BMP, 400, 0, "game-over picture at (120, 100), centred"},
    {"howto.dat", 0, BMP, 640, 480, "instruction page 1"},
    {"howto.dat", 1, BMP, 640, 480, "instruction page 2"},
    {"howto.dat", 2, BMP, 640, 480, "instruction page 3"},
    {"howto.dat", 3, BMP, 640, 480, "instruction page 4"},
    {"howto.dat", 4, BMP, 640, 480, "instruction page 5"},
};

class Datafiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SYSTEM_NONE starts Allegro with no display, keyboard or timer, which is enough to load
        // datafiles.
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        // Without conversion each bitmap keeps the depth it was stored with, which the 24-bit
        // checks below rely on.
        set_color_conversion(COLORCONV_NONE);
        // Loads the first four entries of DATAFILES once for the whole suite; every test reads the
        // same loaded objects.
        for (int i = 0; i < 4; ++i) {
            const std::string ruta = datos + "/" + DATAFILES[i]->ruta;
            cargados[i] = load_datafile(ruta.c_str());
            ASSERT_NE(cargados[i], nullptr) << ruta;
        }
    }
    static void TearDownTestSuite()
    {
        for (DATAFILE *&d : cargados) {
            unload_datafile(d);
            d = nullptr;
        }
    }

    // The name is given without the folder, such as "menu.dat"; null when no loaded datafile
    // matches.
    static DATAFILE *archivo(const std::string &nombre)
    {
        for (int i = 0; i < 4; ++i)
            if ("gfx/" + nombre == DATAFILES[i]->ruta)
                return cargados[i];
        return nullptr;
    }
    // Null when the datafile is not found or the object is not a bitmap; item must be an index
    // within the datafile.
    static BITMAP *bitmap(const std::string &nombre, int item)
    {
        DATAFILE *d = archivo(nombre);
        return d && d[item].type == DAT_BITMAP ? static_cast<BITMAP *>(d[item].dat) : nullptr;
    }
    // Pixels of the stored picture that are the mask colour.
    static long transparentes(BITMAP *b, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
    {
        if (x1 < 0) {
            x1 = b->w;
            y1 = b->h;
        }
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += getpixel(b, x, y) == bitmap_mask_color(b);
        return n;
    }

    static DATAFILE *cargados[4];
};
// The out-of-class definition the static array needs.
DATAFILE *Datafiles::cargados[4];

TEST_F(Datafiles, GameCheckAcceptsEachBuiltFile)
{
    for (const datafile_esperado *d : DATAFILES) {
        const std::string ruta = datos + "/" + d->ruta;
        // revisar_datafile is the game's own check, and accepts a file by returning an empty
        // string.
        EXPECT_EQ(revisar_datafile(ruta.c_str(), *d), "") << ruta;
    }
}

TEST_F(Datafiles, EveryItemHasItsKindAndSize)
{
    for (const esperado &e : items) {
        SCOPED_TRACE(std::string(e.archivo) + " item " + std::to_string(e.item) + ": " + e.porque);
        DATAFILE *d = archivo(e.archivo);
        ASSERT_NE(d, nullptr);
        // A tune only has its kind checked; it has no size to check.
        if (e.t == MIDI) {
            EXPECT_EQ(d[e.item].type, DAT_MIDI);
            continue;
        }
        ASSERT_EQ(d[e.item].type, DAT_BITMAP);
        BITMAP *b = static_cast<BITMAP *>(d[e.item].dat);
        EXPECT_EQ(bitmap_color_depth(b), 24) << "stored depth";
        // A size of 0 in the table leaves that side to the layout checks further down.
        if (e.ancho) {
            EXPECT_EQ(b->w, e.ancho);
        }
        if (e.alto) {
            EXPECT_EQ(b->h, e.alto);
        }
    }
    // Nothing after the items the game uses, not even the grabber's info.
    for (const char *nombre : {"menu.dat", "tablero.dat", "barra.dat", "howto.dat"}) {
        int cuantos = 0;
        // Walks the objects up to the DAT_END marker that closes every Allegro datafile.
        for (DATAFILE *d = archivo(nombre); d[cuantos].type != DAT_END; ++cuantos) {
        }
        int usados = 0;
        for (const esperado &e : items)
            usados += std::string(e.archivo) == nombre;
        // As long as the table lists each index once, equal counts mean no object beyond the ones
        // listed.
        EXPECT_EQ(cuantos, usados) << nombre;
    }
}

// The game presents every frame as a masked sprite: a mask pixel in a
// full-screen picture would let the previous frame show through it.
TEST_F(Datafiles, FullScreenAndBackgroundPicturesAreOpaque)
{
    // Besides the full-screen pictures, the gauge units and the lane highlights have to be solid
    // too.
    const std::pair<const char *, int> opacas[] = {
        {"menu.dat", 0},
        {"menu.dat", 1},
        {"menu.dat", 7},
        {"tablero.dat", 0},
        {"howto.dat", 0},
        {"howto.dat", 1},
        {"howto.dat", 2},
        {"howto.dat", 3},
        {"howto.dat", 4},
        {"menu.dat", 4},
        {"barra.dat", 1},
        {"tablero.dat", 1},
        {"tablero.dat", 2},
        {"tablero.dat", 3},
    };
    for (const auto &[nombre, item] : opacas) {
        BITMAP *b = bitmap(nombre, item);
        ASSERT_NE(b, nullptr) << nombre << " " << item;
        EXPECT_EQ(transparentes(b), 0) << nombre << " item " << item;
    }
}

// Sprites with a shape: their corners are see-through, their middle is not.
TEST_F(Datafiles, ShapedSpritesHaveTransparentCornersAndSolidMiddles)
{
    const std::pair<const char *, int> formas[] = {
        {"menu.dat", 2},
        {"menu.dat", 8},
        {"tablero.dat", 5},
        {"tablero.dat", 6},
        {"tablero.dat", 7},
        {"barra.dat", 2},
        {"barra.dat", 3},
    };
    for (const auto &[nombre, item] : formas) {
        BITMAP *b = bitmap(nombre, item);
        ASSERT_NE(b, nullptr) << nombre << " " << item;
        SCOPED_TRACE(std::string(nombre) + " item " + std::to_string(item));
        EXPECT_GT(transparentes(b), 0);
        // The last 2 x 2 pixels make 4, all of which have to be the mask.
        EXPECT_EQ(transparentes(b, b->w - 2, b->h - 2, b->w, b->h), 4) << "bottom-right corner";
        // A 4 x 4 square around the centre, with no mask pixel in it.
        EXPECT_EQ(transparentes(b, b->w / 2 - 2, b->h / 2 - 2, b->w / 2 + 2, b->h / 2 + 2), 0)
            << "middle";
    }
}

TEST_F(Datafiles, GaugeUnitsFitInsideTheirFrames)
{
    struct gauge {
        const char *nombre;
        int marco, unidad, unidades;
    };
    // Volume: 32 units at (401 + 3i, 123) in a frame at (400, 122);
    // performance: 40 units at (6 + 3i, 31) in a frame at (5, 30).
    for (const gauge &g : {gauge{"menu.dat", 3, 4, 32}, gauge{"barra.dat", 0, 1, 40}}) {
        SCOPED_TRACE(g.nombre);
        BITMAP *marco = bitmap(g.nombre, g.marco), *unidad = bitmap(g.nombre, g.unidad);
        ASSERT_TRUE(marco && unidad);
        // Units sit 3 px apart, so a width of 2 leaves at least a 1-px gap.
        EXPECT_LE(unidad->w, 2) << "units 3 px apart need a gap between them";
        // Volume: 3 x 32 + 2 = 98 px wide; performance: 3 x 40 + 2 = 122 px.
        EXPECT_EQ(marco->w, 3 * g.unidades + 2) << "a 3-px slot per unit inside a one-pixel rim";
        EXPECT_EQ(marco->h, unidad->h + 2);
    }
}

TEST_F(Datafiles, BoardSpritesFitTheirLanes)
{
    BITMAP *franja = bitmap("tablero.dat", 4);
    ASSERT_NE(franja, nullptr);
    const int carriles[3] = {7, 43, 78};  // lane columns from the board's left edge
    for (int carril = 0; carril < 3; ++carril) {
        SCOPED_TRACE("lane " + std::to_string(carril + 1));
        BITMAP *nota = bitmap("tablero.dat", 5 + carril),
               *brillo = bitmap("tablero.dat", 1 + carril);
        ASSERT_TRUE(nota && brillo);
        // The third lane ends at the strip's right edge, 7 + its width, as there is no fourth lane
        // after it.
        const int siguiente = carril < 2 ? carriles[carril + 1] : 7 + franja->w;
        EXPECT_LE(carriles[carril] + nota->w, siguiente) << "the note stays in its lane";
        EXPECT_GE(nota->w, 28);
        EXPECT_EQ(nota->h, franja->h) << "a note's top meets the strip's top, and so its bottom";
        EXPECT_EQ(brillo->w, nota->w);
        EXPECT_GE(brillo->h, 120) << "the highlight lights the lane below the strip";
        // The highlight starts at y = 90, so its height can be at most 390.
        EXPECT_LE(90 + brillo->h, 480) << "the highlight ends on the board";
    }
    // With the 103-px strip from the table, the third note has to be 7 + 103 - 78 = 32 px wide.
    EXPECT_EQ(7 + franja->w, 78 + bitmap("tablero.dat", 7)->w) << "the strip spans the three lanes";
}

TEST_F(Datafiles, CursorsFitBesideTheirLabels)
{
    BITMAP *cursor = bitmap("menu.dat", 2), *canciones = bitmap("menu.dat", 8);
    ASSERT_TRUE(cursor && canciones);
    EXPECT_LE(cursor->h, 37) << "main-menu positions are 37 px apart";
    EXPECT_LE(cursor->w, 40);
    // The song cursor is drawn at x = 20, so it can be at most 25 px wide.
    EXPECT_LE(20 + canciones->w, 45) << "song titles start at x = 45";
    // Drawn from y = 95, its bottom has to reach past the text row at 105 to 113 and stay at or
    // above 130.
    EXPECT_GE(95 + canciones->h, 105 + 8) << "the cursor covers its title's text row";
    EXPECT_LE(95 + canciones->h, 105 + 25) << "and stays clear of the next title";
}

TEST_F(Datafiles, EndScreensAreCentredAndOnScreen)
{
    BITMAP *resultados = bitmap("barra.dat", 2), *fin = bitmap("barra.dat", 3);
    ASSERT_TRUE(resultados && fin);
    // Integer halving: a width of 376 gives 132 + 188 = 320; for the game-over picture, 400 gives
    // 120 + 200.
    EXPECT_EQ(132 + resultados->w / 2, 320);
    EXPECT_EQ(120 + fin->w / 2, 320);
    EXPECT_LE(resultados->h, 480);
    EXPECT_LE(100 + fin->h, 480);
}

// The results screen writes its counts in black 8-px text centred on the
// screen's x = 320 (the picture's 188): the ground under them must be light.
TEST_F(Datafiles, ResultsCountsSitOnLightGround)
{
    BITMAP *b = bitmap("barra.dat", 2);
    ASSERT_NE(b, nullptr);
    ASSERT_GE(b->h, 168);
    for (int linea : {100, 130, 160}) {
        // "Misses: 99999" is 13 characters of 8 px: 52 px each side.
        int oscuros = 0;
        // Each line of text is scanned from 2 rows above it to 9 below, around the 8-px glyphs.
        for (int y = linea - 2; y < linea + 10; ++y)
            for (int x = 188 - 56; x < 188 + 56; ++x) {
                const int c = getpixel(b, x, y);
                // Integer brightness with weights of 3, 6 and 1 tenths: white gives 255, pure red
                // gives 76, which counts as dark against the limit of 170.
                const int luz = (getr24(c) * 3 + getg24(c) * 6 + getb24(c)) / 10;
                oscuros += luz < 170;
            }
        EXPECT_EQ(oscuros, 0) << "line at y = " << linea;
    }
}

}  // namespace
