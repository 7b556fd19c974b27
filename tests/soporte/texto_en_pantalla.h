// Whether a text is drawn on a picture: every pixel the font inks for it
// has the colour asked for, at some place of the rows from desde_y on. For
// the screens that write their lines in the game's own lettering.
#pragma once

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

inline bool
muestra_texto(BITMAP *imagen, const std::string &texto, FONT *letra, int color, int desde_y = 0)
{
    const int ancho = text_length(letra, texto.c_str()), alto = text_height(letra);
    BITMAP *plantilla = create_bitmap(ancho, alto);
    clear_to_color(plantilla, 0);
    textout_ex(plantilla, letra, texto.c_str(), 0, 0, makecol(255, 255, 255), -1);
    std::vector<std::pair<int, int>> tinta;
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            if (getpixel(plantilla, x, y) != 0)
                tinta.emplace_back(x, y);
    destroy_bitmap(plantilla);
    for (int y = desde_y; y + alto <= imagen->h; ++y)
        for (int x = 0; x + ancho <= imagen->w; ++x) {
            bool igual = true;
            for (size_t k = 0; igual && k < tinta.size(); ++k)
                igual = getpixel(imagen, x + tinta[k].first, y + tinta[k].second) == color;
            if (igual)
                return true;
        }
    return false;
}
