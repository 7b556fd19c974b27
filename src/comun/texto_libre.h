// Text that comes from a player's files (titles, artists, reasons), written
// in the game's lettering: each character the font draws as it is, any
// other as '?', and never past the room it is given: cut with "..." in a
// row, wrapped into lines in a panel.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// Whether letra holds a glyph of the character (a Unicode code point).
bool tiene_glifo(FONT *letra, int caracter);

// The UTF-8 text with every character letra has no glyph for as '?'.
std::string mostrable(const std::string &texto, FONT *letra);

// The text as it fits in ancho pixels of letra: whole, or cut at a
// character and ended with "...".
std::string recortado_a(const std::string &texto, FONT *letra, int ancho);

// The text in lines of at most ancho pixels of letra, broken at blanks, and
// inside a word only when the word alone is wider than a line. Every
// word is on one of them, in order, one blank between words on a line.
std::vector<std::string> en_lineas(const std::string &texto, FONT *letra, int ancho);
