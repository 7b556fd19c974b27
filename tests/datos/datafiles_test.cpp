// Every item of the picture and font datafiles: the index the build writes
// agrees with its table, and each packed file holds at each position the
// item, kind and size they say, with sizes that fit where the game draws
// them. Loaded without a display and without colour conversion, so the
// bitmaps are exactly the stored 24-bit pictures.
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

#include "datos/datafiles.h"

namespace {

const std::string datos = TRASTES_DATA_DIR;
constexpr int CUANTOS_DATAFILES = int(std::size(DATAFILES));

// One item line of assets/gfx/datafiles.txt, read here on its own so that
// a fault of the build's reader shows as a difference.
struct fila {
    std::string datafile, nombre, tipo, fuente, objeto, tamano, fondo, papel;
    int pos;
};

std::vector<fila> leer_tabla()
{
    std::ifstream tabla(TRASTES_SOURCE_DIR "/assets/gfx/datafiles.txt");
    std::vector<fila> filas;
    std::string linea, datafile;
    while (std::getline(tabla, linea)) {
        std::istringstream campos(linea);
        std::string primero;
        if (!(campos >> primero) || primero[0] == '#')
            continue;
        if (primero == "datafile") {
            campos >> datafile;
            continue;
        }
        fila f;
        f.datafile = datafile;
        f.pos = std::stoi(primero);
        campos >> f.nombre >> f.tipo >> f.fuente >> f.objeto >> f.tamano >> f.fondo >> std::ws;
        std::getline(campos, f.papel);
        filas.push_back(f);
    }
    return filas;
}

// "640x480", "103x-" or "-": the sides the table fixes, 0 where it does not.
std::pair<int, int> tamano(const std::string &texto)
{
    const size_t x = texto.find('x');
    if (x == std::string::npos)
        return {0, 0};
    const auto lado = [](const std::string &t) { return t == "-" ? 0 : std::stoi(t); };
    return {lado(texto.substr(0, x)), lado(texto.substr(x + 1))};
}

// The name the datafile tool gives the object staged as NN_<object>.<ext>.
std::string nombre_guardado(const fila &f)
{
    std::string nombre = (f.pos < 10 ? "0" : "") + std::to_string(f.pos) + "_" + f.objeto +
                         (f.tipo == "midi" ? "_MID" : "_BMP");
    for (char &c : nombre)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return nombre;
}

// One item of one datafile, printed as the index names it.
struct item_de {
    const datafile_esperado *datafile;
    int item;
};
std::ostream &operator<<(std::ostream &os, const item_de &i)
{
    return os << i.datafile->ruta << " " << i.datafile->items[i.item].nombre;
}

class Datafiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_conversion(COLORCONV_NONE);
        for (int i = 0; i < CUANTOS_DATAFILES; ++i) {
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

    static DATAFILE *archivo(const datafile_esperado &esperado)
    {
        for (int i = 0; i < CUANTOS_DATAFILES; ++i)
            if (DATAFILES[i] == &esperado)
                return cargados[i];
        return nullptr;
    }
    static DATAFILE *archivo(const std::string &nombre)
    {
        for (int i = 0; i < CUANTOS_DATAFILES; ++i)
            if ("gfx/" + nombre + ".dat" == DATAFILES[i]->ruta)
                return cargados[i];
        return nullptr;
    }
    static int objetos(const DATAFILE *d)
    {
        int n = 0;
        while (d[n].type != DAT_END)
            ++n;
        return n;
    }
    static BITMAP *bitmap(const datafile_esperado &esperado, int item)
    {
        DATAFILE *d = archivo(esperado);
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

    static DATAFILE *cargados[CUANTOS_DATAFILES];
};
DATAFILE *Datafiles::cargados[CUANTOS_DATAFILES];

TEST_F(Datafiles, GameCheckAcceptsEachBuiltFile)
{
    for (const datafile_esperado *d : DATAFILES) {
        const std::string ruta = datos + "/" + d->ruta;
        EXPECT_EQ(revisar_datafile(ruta.c_str(), *d), "") << ruta;
    }
}

// The header the game compiles says, datafile by datafile and position by
// position, what the table says.
TEST(IndiceDatafiles, HeaderAgreesWithTheTable)
{
    const std::vector<fila> filas = leer_tabla();
    ASSERT_FALSE(filas.empty()) << "assets/gfx/datafiles.txt was not read";
    std::vector<std::string> orden;
    for (const fila &f : filas)
        if (orden.empty() || orden.back() != f.datafile)
            orden.push_back(f.datafile);
    ASSERT_EQ(int(orden.size()), CUANTOS_DATAFILES);
    size_t siguiente = 0;
    for (int d = 0; d < CUANTOS_DATAFILES; ++d) {
        const datafile_esperado &esperado = *DATAFILES[d];
        SCOPED_TRACE(esperado.ruta);
        EXPECT_EQ(esperado.ruta, "gfx/" + orden[d] + ".dat");
        int cuantos = 0;
        for (; siguiente < filas.size() && filas[siguiente].datafile == orden[d]; ++siguiente) {
            const fila &f = filas[siguiente];
            SCOPED_TRACE(f.nombre);
            ASSERT_EQ(f.pos, cuantos++) << "positions follow one another";
            ASSERT_LT(f.pos, esperado.cuantos);
            const item_esperado &item = esperado.items[f.pos];
            EXPECT_EQ(item.nombre, f.nombre);
            EXPECT_EQ(item.tipo, f.tipo == "midi"   ? ITEM_MIDI
                                 : f.tipo == "font" ? ITEM_FONT
                                                    : ITEM_BITMAP);
            EXPECT_EQ(std::make_pair(item.ancho, item.alto), tamano(f.tamano));
            EXPECT_EQ(item.papel, f.papel);
        }
        EXPECT_EQ(esperado.cuantos, cuantos);
    }
}

// Each packed datafile holds, at each position, the object the table puts
// there, of its kind and size, and nothing after them (not even the
// grabber's information).
TEST_F(Datafiles, EveryPositionHoldsTheTablesItem)
{
    const std::vector<fila> filas = leer_tabla();
    ASSERT_FALSE(filas.empty());
    for (const fila &f : filas) {
        SCOPED_TRACE(f.datafile + ".dat item " + std::to_string(f.pos) + ": " + f.nombre);
        DATAFILE *d = archivo(f.datafile);
        ASSERT_NE(d, nullptr);
        ASSERT_LT(f.pos, objetos(d));
        EXPECT_EQ(get_datafile_property(&d[f.pos], DAT_ID('N', 'A', 'M', 'E')), nombre_guardado(f));
        if (f.tipo == "midi") {
            EXPECT_EQ(d[f.pos].type, DAT_MIDI);
            continue;
        }
        if (f.tipo == "font") {
            ASSERT_EQ(d[f.pos].type, DAT_FONT);
            FONT *letra = static_cast<FONT *>(d[f.pos].dat);
            EXPECT_EQ(text_height(letra), tamano(f.tamano).second);
            EXPECT_TRUE(is_mono_font(letra)) << "one colour, which the text is drawn in";
            // Every printable character is a glyph of its own: none falls
            // back to the font's stand-in for a missing one.
            for (int c = ' '; c <= '~'; ++c)
                EXPECT_TRUE(get_font_range_begin(letra, 0) <= c && c <= get_font_range_end(letra, 0))
                    << "character " << c;
            continue;
        }
        ASSERT_EQ(d[f.pos].type, DAT_BITMAP);
        BITMAP *b = static_cast<BITMAP *>(d[f.pos].dat);
        EXPECT_EQ(bitmap_color_depth(b), 24) << "stored depth";
        const auto [ancho, alto] = tamano(f.tamano);
        if (ancho) {
            EXPECT_EQ(b->w, ancho);
        }
        if (alto) {
            EXPECT_EQ(b->h, alto);
        }
    }
    for (int i = 0; i < CUANTOS_DATAFILES; ++i)
        EXPECT_EQ(objetos(cargados[i]), DATAFILES[i]->cuantos) << DATAFILES[i]->ruta;
}

// The game presents every frame as a masked sprite: a mask pixel in a
// full-screen picture would let the previous frame show through it.
TEST_F(Datafiles, FullScreenAndBackgroundPicturesAreOpaque)
{
    const item_de opacas[] = {
        {&DATAFILE_MENU, MENU_FONDO_PRINCIPAL},
        {&DATAFILE_MENU, MENU_FONDO_OPCIONES},
        {&DATAFILE_MENU, MENU_IMAGEN},
        {&DATAFILE_TABLERO, TABLERO_FONDO},
        {&DATAFILE_HOWTO, HOWTO_LA_META},
        {&DATAFILE_HOWTO, HOWTO_TRASTES_Y_ACORDES},
        {&DATAFILE_HOWTO, HOWTO_COOL_Y_GOOD},
        {&DATAFILE_HOWTO, HOWTO_FALLOS_Y_ENERGIA},
        {&DATAFILE_HOWTO, HOWTO_MENUS},
        {&DATAFILE_MENU, MENU_UNIDAD_VOLUMEN},
        {&DATAFILE_BARRA, BARRA_UNIDAD},
        {&DATAFILE_TABLERO, TABLERO_BRILLO_1},
        {&DATAFILE_TABLERO, TABLERO_BRILLO_2},
        {&DATAFILE_TABLERO, TABLERO_BRILLO_3},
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
        {&DATAFILE_MENU, MENU_CURSOR},
        {&DATAFILE_MENU, MENU_CURSOR_CANCIONES},
        {&DATAFILE_TABLERO, TABLERO_NOTA_1},
        {&DATAFILE_TABLERO, TABLERO_NOTA_2},
        {&DATAFILE_TABLERO, TABLERO_NOTA_3},
        {&DATAFILE_BARRA, BARRA_RESULTADOS},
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
