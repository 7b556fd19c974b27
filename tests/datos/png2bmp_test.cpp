// The picture converter: its mask rule, and the BMP bytes it writes for a
// small PNG written to disk here.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "png2bmp.h"

namespace {

// One 1 x 1 case: the pixel fed in as red, green, blue and alpha, the picture-wide opaque setting,
// the colour expected out in red-green-blue order, and the reason printed when it fails.
struct caso {
    uint8_t entrada[4];  // red, green, blue, alpha
    // Copied into ajustes_mascara::opaca, which the last two cases show wins over the mask: any
    // pixel that is not fully opaque gets the matte, not magenta.
    bool opaca;
    uint8_t salida[3];
    const char *porque;
};

// Matte (0x10, 0x20, 0x30) for all cases.
const caso casos[] = {
    {{10, 200, 30, 255}, false, {10, 200, 30}, "opaque: its own colour"},
    {{10, 200, 30, 0}, false, {255, 0, 255}, "transparent: the mask"},
    {{10, 200, 30, 127}, false, {255, 0, 255}, "just below half: the mask"},
    {{255, 255, 255, 128}, false, {0x88, 0x90, 0x98}, "half: laid over the matte"},
    {{255, 0, 255, 255}, false, {255, 8, 255}, "opaque magenta is moved off the mask"},
    {{250, 3, 252, 255}, false, {250, 8, 252}, "so is what 16-bit rounds to the mask"},
    {{247, 0, 255, 255}, false, {247, 0, 255}, "red below 248 stays off the 16-bit mask"},
    {{255, 8, 255, 255}, false, {255, 8, 255}, "green 8 stays off it too"},
    {{10, 200, 30, 0}, true, {0x10, 0x20, 0x30}, "opaque picture: the matte, never the mask"},
    {{255, 0, 255, 0}, true, {0x10, 0x20, 0x30}, "opaque picture, hidden magenta"},
};

// Builds the settings each case runs with; any other member keeps what a default-constructed
// ajustes_mascara gives it.
ajustes_mascara ajustes_de(bool opaca)
{
    ajustes_mascara a;
    a.fondo[0] = 0x10;
    a.fondo[1] = 0x20;
    a.fondo[2] = 0x30;
    a.opaca = opaca;
    return a;
}

TEST(Png2bmp, MaskRule)
{
    // Half alpha over the matte works out as the average, rounded up: (255 + 0x10) / 2 = 135.5
    // gives 0x88, (255 + 0x20) / 2 gives 0x90, (255 + 0x30) / 2 gives 0x98.
    for (const caso &c : casos) {
        imagen_rgba imagen;
        // One pixel gives one row of 3 bytes, padded to 4 because BMP rows are whole multiples of
        // 4 bytes, hence 54 + 4 below.
        imagen.ancho = imagen.alto = 1;
        imagen.pixeles.assign(c.entrada, c.entrada + 4);
        const std::vector<uint8_t> bmp = bmp_con_mascara(imagen, ajustes_de(c.opaca));
        ASSERT_EQ(bmp.size(), 54u + 4) << c.porque;
        // BMP keeps each pixel as blue, green, red, so red sits 2 bytes after the 54 header bytes
        // and blue right at them.
        EXPECT_EQ(bmp[54 + 2], c.salida[0]) << c.porque << " (red)";
        EXPECT_EQ(bmp[54 + 1], c.salida[1]) << c.porque << " (green)";
        EXPECT_EQ(bmp[54 + 0], c.salida[2]) << c.porque << " (blue)";
    }
}

// Little-endian 32-bit field starting at i; i + 3 must lie inside b, since operator[] checks
// nothing.
uint32_t le32(const std::vector<uint8_t> &b, size_t i)
{
    return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 |
           uint32_t(b[i + 3]) << 24;
}

// A 3 x 2 picture: rows of 9 bytes padded to 12, the bottom row first.
TEST(Png2bmp, WritesAWindows3BmpFromAPngFile)
{
    // Given top row first, as PNG stores rows; the middle pixel of the bottom row has alpha 0 and
    // comes out as the magenta mask below.
    const uint8_t rgba[] = {
        255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  // top row
        1,   2, 3, 255, 4, 5,   6, 0,   7, 8, 9,   255,  // bottom row
    };
    const std::string ruta = ::testing::TempDir() + "png2bmp_test.png";
    png_image png;
    // The libpng simplified API wants a zeroed png_image with only version and the picture's
    // fields set.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 2;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from width and format (3 x 4 = 12 bytes); on
    // failure png.message holds libpng's reason.
    ASSERT_TRUE(png_image_write_to_file(&png, ruta.c_str(), 0, rgba, 0, nullptr)) << png.message;

    imagen_rgba imagen;
    // An empty string means the picture was read; otherwise the string is the reason.
    ASSERT_EQ(leer_png(ruta.c_str(), imagen), "");
    ASSERT_EQ(imagen.ancho, 3);
    ASSERT_EQ(imagen.alto, 2);
    const std::vector<uint8_t> bmp = bmp_con_mascara(imagen, ajustes_mascara{});
    // Removed as soon as it is read, so no assertion below can leave the file behind.
    std::remove(ruta.c_str());

    // 3 pixels of 3 bytes make 9, padded to 12, for each of the 2 rows.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 10), 54u) << "pixels start after the two headers";
    EXPECT_EQ(le32(bmp, 14), 40u) << "Windows 3.x info header";
    EXPECT_EQ(le32(bmp, 18), 3u);
    EXPECT_EQ(le32(bmp, 22), 2u) << "positive height: bottom-up";
    // Bits per pixel is a 16-bit field, read by hand as le32 would run into the next field.
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
    EXPECT_EQ(le32(bmp, 30), 0u) << "uncompressed";
    const std::vector<uint8_t> filas(bmp.begin() + 54, bmp.end());
    const std::vector<uint8_t> esperadas = {
        3, 2, 1,   255, 0,   255, 9,   8, 7, 0, 0, 0,  // bottom row, blue-green-red, padded
        0, 0, 255, 0,   255, 0,   255, 0, 0, 0, 0, 0,  // top row
    };
    EXPECT_EQ(filas, esperadas);
}

TEST(Png2bmp, UnreadableFileIsReported)
{
    imagen_rgba imagen;
    const std::string motivo = leer_png("/nonexistent/picture.png", imagen);
    // The reason has to name the file it could not read.
    EXPECT_NE(motivo.find("/nonexistent/picture.png"), std::string::npos) << motivo;
}

// The same PNG converted twice gives the same bytes: nothing but the pixels
// goes into the file. Checked on a real picture of the game.
TEST(Png2bmp, SamePixelsSameBytes)
{
    const std::string ruta = ::testing::TempDir() + "png2bmp_twice.png";
    const std::string orden = "rsvg-convert --format png --output " + ruta +
                              " " TRASTES_SOURCE_DIR "/assets/gfx/tablero/nota_1.svg";
    // rsvg-convert renders the SVG to a PNG; std::system returns 0 only when the command
    // succeeded.
    ASSERT_EQ(std::system(orden.c_str()), 0);
    imagen_rgba una, otra;
    ASSERT_EQ(leer_png(ruta.c_str(), una), "");
    ASSERT_EQ(leer_png(ruta.c_str(), otra), "");
    std::remove(ruta.c_str());
    ajustes_mascara a;
    // Both pictures go through the same settings object, so any difference can only come from the
    // conversion.
    const std::vector<uint8_t> primera = bmp_con_mascara(una, a),
                               segunda = bmp_con_mascara(otra, a);
    EXPECT_EQ(primera, segunda);
    // 32 pixels of 3 bytes make 96-byte rows, already a multiple of 4, so no padding: 54 + 3072.
    EXPECT_EQ(primera.size(), 54u + 32 * 32 * 3);
}

}  // namespace
