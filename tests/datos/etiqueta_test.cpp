// A five-fret song's label.png: the check that reads its size, its header
// and every chunk before anything decodes it (revision_png.h), and the
// label as the screens get it, decoded and fitted into a box (etiqueta.h).
// Pictures are built here, chunk by chunk, so that each fault is one byte
// away from a picture that passes.
#include <gtest/gtest.h>

#include <allegro.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "carpeta_del_juego.h"
#include "datos/revision_png.h"
#include "datos/etiqueta.h"

namespace {

using bytes = std::vector<uint8_t>;

void poner32(bytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}

void trozo(bytes &png, const char *tipo, const bytes &datos)
{
    poner32(png, uint32_t(datos.size()));
    bytes con_tipo(tipo, tipo + 4);
    con_tipo.insert(con_tipo.end(), datos.begin(), datos.end());
    png.insert(png.end(), con_tipo.begin(), con_tipo.end());
    poner32(png, uint32_t(crc32(0, con_tipo.data(), uInt(con_tipo.size()))));
}

// An RGB picture of ancho x alto (its header may claim any size) whose
// pixels are color, or whose rows are filas when given.
bytes png(uint32_t ancho,
          uint32_t alto,
          uint32_t color = 0x808080,
          int filas_hechas = -1,
          uint8_t bits = 8)
{
    bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes cabecera;
    poner32(cabecera, ancho);
    poner32(cabecera, alto);
    cabecera.insert(cabecera.end(), {bits, 2, 0, 0, 0});
    trozo(png, "IHDR", cabecera);
    const uint32_t filas = filas_hechas >= 0 ? uint32_t(filas_hechas) : alto;
    bytes crudo;
    for (uint32_t y = 0; y < filas; ++y) {
        crudo.push_back(0);  // no filter
        for (uint32_t x = 0; x < ancho; ++x)
            crudo.insert(crudo.end(), {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
    }
    uLongf largo = compressBound(uLong(crudo.size()));
    bytes comprimido(largo);
    compress(comprimido.data(), &largo, crudo.data(), uLong(crudo.size()));
    comprimido.resize(largo);
    trozo(png, "IDAT", comprimido);
    trozo(png, "IEND", {});
    return png;
}

std::string revisado(const bytes &b) { return revisar_png(b.data(), b.size()); }

TEST(RevisionPng, APictureWithinItsBoundsPassesAndEveryFaultSaysWhy)
{
    EXPECT_EQ(revisado(png(8, 8)), "");
    EXPECT_EQ(revisado(png(PNG_LADO_MAXIMO, 1)), "");
    bytes sin_datos = png(8, 8);
    sin_datos.erase(sin_datos.begin() + 33, sin_datos.end() - 12);  // IHDR, then IEND
    // A raw row whose filter byte is 5, stored uncompressed.
    bytes filtro_malo = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    {
        const bytes base = png(1, 1);
        filtro_malo.insert(filtro_malo.end(), base.begin() + 8, base.begin() + 33);
        bytes crudo = {5, 1, 2, 3};
        uLongf largo = compressBound(4);
        bytes comprimido(largo);
        compress(comprimido.data(), &largo, crudo.data(), 4);
        comprimido.resize(largo);
        trozo(filtro_malo, "IDAT", comprimido);
        trozo(filtro_malo, "IEND", {});
    }
    bytes desconocido = png(8, 8), sin_paleta = png(8, 8), sin_nombre = png(8, 8);
    {
        bytes extra;
        trozo(extra, "ZZZZ", {1, 2, 3});
        desconocido.insert(desconocido.begin() + 33, extra.begin(), extra.end());
        extra.clear();
        trozo(extra, "\xFF\xFF\xFF\xFF", {});
        sin_nombre.insert(sin_nombre.end() - 12, extra.begin(), extra.end());
        // Colour type 3, its checksum made again.
        sin_paleta[25] = 3;
        const uint32_t crc = uint32_t(crc32(0, sin_paleta.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            sin_paleta[29 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    bytes dano = png(8, 8);
    dano[40] ^= 1;  // inside IDAT
    bytes sin_cabecera = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    trozo(sin_cabecera, "tEXt", {'a', 0, 'b'});
    const bytes resto = png(8, 8);
    sin_cabecera.insert(sin_cabecera.end(), resto.begin() + 8, resto.end());
    const struct {
        const char *que;
        bytes b;
        const char *motivo;
    } casos[] = {
        {"a bomb: a tiny file claiming 100000 x 100000 pixels", png(100000, 100000, 0, 1),
         "it is 100000 x 100000 pixels, more than 1024 x 1024"},
        {"one pixel too wide", png(PNG_LADO_MAXIMO + 1, 1), "more than 1024 x 1024"},
        {"no pixels", png(0, 4, 0, 0), "no pixels"},
        {"garbage", bytes(300, 0x5A), "not a PNG picture"},
        {"empty", {}, "not a PNG picture"},
        {"a JPEG's start",
         {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'},
         "not a PNG picture"},
        {"a damaged byte", dano, "a checksum does not match"},
        {"no header first", sin_cabecera, "does not start with a PNG header"},
        {"a bit depth PNG has not", png(8, 8, 0, -1, 7), "no PNG header"},
        {"no picture data", sin_datos, "holds no picture"},
        // The chunks whole, the picture data in them not: the decoder would
        // stop halfway through the rows.
        {"rows that stop early", png(8, 8, 0, 5), "ends before the picture does"},
        {"rows past the last", png(8, 8, 0, 9), "longer than the picture"},
        {"a row's filter none of the five", filtro_malo, "picture data is damaged"},
        {"a critical chunk the decoder does not know", desconocido, "does not know"},
        {"indexed colours with no palette", sin_paleta, "before its palette"},
        {"a chunk named by no letters", sin_nombre, "with no name"},
    };
    for (const auto &c : casos)
        EXPECT_NE(revisado(c.b).find(c.motivo), std::string::npos)
            << c.que << ": " << revisado(c.b);
}

// Pictures as an editor writes them, of each kind a label may be: grey of one
// bit, indexed, RGB of 16 bits, RGBA, interlaced or not (tests/datos/png/,
// made with ImageMagick).
TEST(RevisionPng, PicturesOfEveryKindPass)
{
    for (const char *nombre :
         {"entrelazada_13x7.png", "gris_1bit_5x3.png", "paleta_12x6.png", "rgba16_9x4.png"}) {
        std::ifstream archivo(std::string(TRASTES_SOURCE_DIR) + "/tests/datos/png/" + nombre,
                              std::ios::binary);
        const bytes b((std::istreambuf_iterator<char>(archivo)), {});
        ASSERT_FALSE(b.empty()) << nombre;
        EXPECT_EQ(revisado(b), "") << nombre;
    }
}

TEST(RevisionPng, APictureCutAnywhereIsRefused)
{
    const bytes entera = png(16, 16, 0x336699);
    ASSERT_EQ(revisado(entera), "");
    for (size_t corte = 0; corte < entera.size(); ++corte) {
        const std::string motivo = revisar_png(entera.data(), corte);
        EXPECT_NE(motivo, "") << "cut at byte " << corte;
    }
}

TEST(RevisionPng, AFileOverItsSizeIsRefusedBeforeItIsRead)
{
    bytes grande = png(8, 8);
    grande.resize(PNG_BYTES_MAXIMO + 1);
    EXPECT_EQ(revisado(grande), "it is over 4 MB");
}

class Etiqueta : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_depth(32);
    }
    void SetUp() override { ASSERT_TRUE(carpeta.lista); }
    static void escribir(const std::string &ruta, const bytes &b)
    {
        std::ofstream(ruta, std::ios::binary)
            .write(reinterpret_cast<const char *>(b.data()), long(b.size()));
    }
    carpeta_del_juego carpeta;
};

TEST_F(Etiqueta, IsFittedIntoItsBoxWithItsShapeKeptAndItsColours)
{
    escribir("ancha.png", png(200, 100, 0x808080));
    std::string motivo;
    BITMAP *chica = etiqueta("ancha.png", 66, 66, motivo);
    ASSERT_NE(chica, nullptr) << motivo;
    EXPECT_EQ(chica->w, 66);
    EXPECT_EQ(chica->h, 33);
    EXPECT_EQ(getr(getpixel(chica, 30, 15)), 0x80);
    BITMAP *grande = etiqueta("ancha.png", 360, 300, motivo);
    ASSERT_NE(grande, nullptr) << motivo;
    EXPECT_EQ(grande->w, 360);
    EXPECT_EQ(grande->h, 180);
    // The small one is still there, kept for its own box.
    EXPECT_EQ(etiqueta("ancha.png", 66, 66, motivo), chica);
}

TEST_F(Etiqueta, EveryKindOfPictureIsDecoded)
{
    for (const char *nombre :
         {"entrelazada_13x7.png", "gris_1bit_5x3.png", "paleta_12x6.png", "rgba16_9x4.png"}) {
        std::string motivo;
        BITMAP *b = etiqueta(std::string(TRASTES_SOURCE_DIR) + "/tests/datos/png/" + nombre, 66, 66,
                             motivo);
        ASSERT_NE(b, nullptr) << nombre << ": " << motivo;
        EXPECT_EQ(b->w, 66) << nombre;
    }
}

TEST_F(Etiqueta, AMissingOrRefusedLabelIsNoPictureAndSaysWhy)
{
    escribir("bomba.png", png(100000, 100000, 0, 1));
    escribir("cortada.png", [] {
        bytes b = png(32, 32);
        b.resize(b.size() / 2);
        return b;
    }());
    escribir("basura.png", bytes(5000, 0xA7));
    // Whole chunks, each checksum right, but the picture's rows stop early.
    escribir("corta.png", png(64, 64, 0x404040, 3));
    const struct {
        const char *ruta, *motivo;
    } casos[] = {
        {"bomba.png", "more than 1024 x 1024"},
        {"cortada.png", "cut short"},
        {"basura.png", "not a PNG picture"},
        {"corta.png", "ends before the picture does"},
        {"ninguna.png", "cannot"},
    };
    for (const auto &c : casos) {
        std::string motivo;
        EXPECT_EQ(etiqueta(c.ruta, 66, 66, motivo), nullptr) << c.ruta;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.ruta << ": " << motivo;
    }
}

}  // namespace
