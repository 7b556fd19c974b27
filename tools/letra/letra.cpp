// The font renderer (letra.h).
#include "letra.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

struct glifo {
    int izquierda = 0, arriba = 0;  // the bitmap's place from the pen, y up
    int ancho = 0, alto = 0;
    int avance = 0;              // whole pixels to the next glyph
    std::vector<uint8_t> tinta;  // ancho * alto, 1 where the glyph is drawn
};

std::string renderizar(FT_Face cara, int caracter, glifo &g)
{
    if (caracter >= PRIMER_CONTROL && caracter <= ULTIMO_CONTROL)
        return {};  // a blank cell, one pixel wide
    if (FT_Get_Char_Index(cara, FT_ULong(caracter)) == 0)
        return "the face has no character " + std::to_string(caracter);
    // Hinted for one-bit output: the face's own instructions place the stems
    // on whole pixels, which is what keeps small text legible without grey.
    if (FT_Load_Char(cara, FT_ULong(caracter), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
        return "cannot render character " + std::to_string(caracter);
    const FT_GlyphSlot s = cara->glyph;
    g.izquierda = s->bitmap_left;
    g.arriba = s->bitmap_top;
    g.ancho = int(s->bitmap.width);
    g.alto = int(s->bitmap.rows);
    g.avance = int((s->advance.x + 32) >> 6);
    g.tinta.assign(size_t(g.ancho) * size_t(g.alto), 0);
    for (int y = 0; y < g.alto; ++y)
        for (int x = 0; x < g.ancho; ++x) {
            const uint8_t byte = s->bitmap.buffer[y * s->bitmap.pitch + x / 8];
            g.tinta[size_t(y * g.ancho + x)] = (byte >> (7 - x % 8)) & 1;
        }
    return {};
}

void poner_u16(std::vector<uint8_t> &b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void poner_u32(std::vector<uint8_t> &b, uint32_t v)
{
    poner_u16(b, v & 0xFFFF);
    poner_u16(b, v >> 16);
}

}  // namespace

std::string dibujar_grilla(const char *ttf, int pixeles, grilla &g)
{
    FT_Library biblioteca;
    if (FT_Init_FreeType(&biblioteca))
        return "FreeType cannot start";
    FT_Face cara;
    std::string error;
    if (FT_New_Face(biblioteca, ttf, 0, &cara)) {
        FT_Done_FreeType(biblioteca);
        return std::string(ttf) + " is no font FreeType reads";
    }
    std::vector<glifo> glifos(ULTIMO_CARACTER - PRIMER_CARACTER + 1);
    if (FT_Set_Pixel_Sizes(cara, 0, FT_UInt(pixeles)))
        error = "no size of " + std::to_string(pixeles) + " pixels";
    for (int c = PRIMER_CARACTER; error.empty() && c <= ULTIMO_CARACTER; ++c)
        error = renderizar(cara, c, glifos[size_t(c - PRIMER_CARACTER)]);
    const int ascenso = int((cara->size->metrics.ascender + 63) >> 6);
    const int descenso = int((-cara->size->metrics.descender + 63) >> 6);
    FT_Done_Face(cara);
    FT_Done_FreeType(biblioteca);
    if (!error.empty())
        return error;

    // Every cell is as tall as the line; as wide as the advance, or wider
    // where a glyph reaches past it (the library has no overhang).
    const int alto = ascenso + descenso;
    std::vector<int> anchos;
    for (const glifo &gl : glifos)
        anchos.push_back(std::max({1, gl.avance, gl.izquierda + gl.ancho}));
    // Cells are framed by one border pixel, shared between neighbours.
    int ancho_fila = 0, filas = 0;
    for (size_t i = 0; i < glifos.size(); i += GLIFOS_POR_FILA) {
        int w = 1;
        for (size_t j = i; j < std::min(glifos.size(), i + GLIFOS_POR_FILA); ++j)
            w += anchos[j] + 1;
        ancho_fila = std::max(ancho_fila, w);
        ++filas;
    }
    g.ancho = ancho_fila;
    g.alto = 1 + filas * (alto + 1);
    g.indices.assign(size_t(g.ancho) * size_t(g.alto), GRILLA_BORDE);
    for (size_t i = 0; i < glifos.size(); ++i) {
        const int fila = int(i) / GLIFOS_POR_FILA;
        int x0 = 1;
        for (size_t j = size_t(fila) * GLIFOS_POR_FILA; j < i; ++j)
            x0 += anchos[j] + 1;
        const int y0 = 1 + fila * (alto + 1);
        const glifo &gl = glifos[i];
        // A glyph drawn left of its pen (a negative bearing) starts at the cell's edge.
        const int desde = std::min(0, gl.izquierda);
        for (int y = 0; y < alto; ++y)
            for (int x = 0; x < anchos[i]; ++x) {
                const int gx = x - gl.izquierda + desde, gy = y - (ascenso - gl.arriba);
                const bool tinta = gx >= 0 && gx < gl.ancho && gy >= 0 && gy < gl.alto &&
                                   gl.tinta[size_t(gy * gl.ancho + gx)];
                g.indices[size_t((y0 + y) * g.ancho + x0 + x)] =
                    tinta ? GRILLA_TINTA : GRILLA_VACIO;
            }
    }
    return {};
}

std::vector<uint8_t> bmp_de_grilla(const grilla &g)
{
    const int fila = (g.ancho + 3) / 4 * 4;
    const uint32_t paleta = 256 * 4, cabeceras = 14 + 40;
    const uint32_t datos = uint32_t(fila) * uint32_t(g.alto);
    std::vector<uint8_t> b{'B', 'M'};
    poner_u32(b, cabeceras + paleta + datos);
    poner_u32(b, 0);
    poner_u32(b, cabeceras + paleta);
    poner_u32(b, 40);
    poner_u32(b, uint32_t(g.ancho));
    poner_u32(b, uint32_t(g.alto));
    poner_u16(b, 1);
    poner_u16(b, 8);
    poner_u32(b, 0);  // no compression
    poner_u32(b, datos);
    poner_u32(b, 2835);  // 72 dots per inch, as nothing reads it
    poner_u32(b, 2835);
    poner_u32(b, 256);
    poner_u32(b, 0);
    for (int i = 0; i < 256; ++i) {
        // blue, green, red, unused
        const uint8_t v = i == GRILLA_TINTA ? 255 : 0;
        const bool borde = i == GRILLA_BORDE;
        b.insert(b.end(), {v, uint8_t(borde ? 255 : v), uint8_t(borde ? 255 : v), 0});
    }
    for (int y = g.alto - 1; y >= 0; --y) {
        const auto inicio = g.indices.begin() + long(y) * g.ancho;
        b.insert(b.end(), inicio, inicio + g.ancho);
        b.insert(b.end(), size_t(fila - g.ancho), 0);
    }
    return b;
}
