// Every item of the picture and font datafiles: the index the build writes
// agrees with its table, and each packed file holds at each position the
// item, kind and size they say.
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
                EXPECT_TRUE(get_font_range_begin(letra, 0) <= c &&
                            c <= get_font_range_end(letra, 0))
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

}  // namespace
