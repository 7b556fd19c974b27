// The font renderer of the asset pipeline: one TrueType face at one pixel
// size, drawn without grey levels (the library tints a font's pixels with
// the colour it is asked for, so every pixel is wholly in or out), laid out
// as the grid of glyphs the datafile tool grabs a font from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The characters every font of the game holds, one range from the blank: the
// printable ASCII, Latin-1 and Latin Extended-A, so that the titles a player
// brings in Western and Central European languages show as they are. The
// C1 controls between them (0x7F..0x9F) are blank cells the game never draws.
constexpr int PRIMER_CARACTER = ' ';
constexpr int ULTIMO_CARACTER = 0x17F;
constexpr int PRIMER_CONTROL = 0x7F, ULTIMO_CONTROL = 0x9F;

// The grid's palette indices: the tool reads 255 as the glyphs' borders,
// 0 as clear and any one other index as a font of a single colour.
constexpr uint8_t GRILLA_VACIO = 0, GRILLA_TINTA = 1, GRILLA_BORDE = 255;
// Glyphs side by side before the grid starts a new row.
constexpr int GLIFOS_POR_FILA = 16;

struct grilla {
    int ancho = 0, alto = 0;
    std::vector<uint8_t> indices;  // ancho * alto palette indices, rows top down
};

// Renders ttf at pixeles pixels (the face's em) into the grid; empty string
// on success, otherwise why it failed.
std::string dibujar_grilla(const char *ttf, int pixeles, grilla &g);

// The whole 8-bit BMP file of the grid: the palette holds black, white and,
// at the border index, yellow.
std::vector<uint8_t> bmp_de_grilla(const grilla &g);
