// Text the game writes: on the screen in the library's font, and in the
// messages that say why a file is refused.
#pragma once

#include <allegro.h>

#include <string>

constexpr int ALTO_LETRA = 8;  // the built-in font's cells are 8x8 pixels

// Writes texto centred on x in letra. The fonts have no em dash (the
// library's would draw "^"), so each one is drawn as a stroke of our own,
// on the rows of the font's hyphen and as wide as its M: in the library's
// font its whole 8-pixel cell, where a hyphen spans six.
void escribir_centrado(
    BITMAP *destino, const char *texto, int x, int y, int color, FONT *letra = font);
// How wide escribir_centrado writes texto in letra.
int ancho_escrito(const char *texto, FONT *letra = font);

// The sentence formato makes of the values after it, as printf writes it;
// at most 255 characters.
std::string frase(const char *formato, ...) __attribute__((format(printf, 1, 2)));
