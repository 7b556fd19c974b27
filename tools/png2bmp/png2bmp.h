// The picture converter of the asset pipeline: an RGBA PNG in, a 24-bit
// Windows 3.x BMP out, with the mask colour (255, 0, 255) wherever the
// picture is transparent. The bytes depend on the pixels alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct imagen_rgba {
    int ancho = 0;
    int alto = 0;
    std::vector<uint8_t> pixeles;  // ancho * alto * 4 bytes: red, green, blue, alpha
};

struct ajustes_mascara {
    // A pixel whose alpha is below this becomes the mask colour; the others
    // are laid over the matte by their alpha, so soft edges blend into it.
    int umbral_alfa = 128;
    uint8_t fondo[3] = {0, 0, 0};  // the matte, as red, green, blue
    bool opaca = false;            // full-screen pictures: no pixel may be the mask
};

// Reads any PNG libpng knows (palette, grey, 16-bit...) as 8-bit RGBA.
// Empty string on success, otherwise why it failed.
std::string leer_png(const char *ruta, imagen_rgba &imagen);

// The colour every opaque pixel really gets: its colour over the matte,
// moved off the mask. At 15 and 16 bits a whole block of near-magenta
// colours rounds to the mask colour (red and blue >= 248, green < 8), so
// those are moved out of the block too: green 8 is no visible change.
void color_opaco(const uint8_t rgba[4], const ajustes_mascara &ajustes, uint8_t rgb[3]);

// The whole BMP file: 14-byte file header, 40-byte info header, rows
// bottom-up in blue, green, red order, each padded to 4 bytes.
std::vector<uint8_t> bmp_con_mascara(const imagen_rgba &imagen, const ajustes_mascara &ajustes);
