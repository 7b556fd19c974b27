// Text the game writes (texto.h).
#include "comun/texto.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *RAYA = "\u2014";  // the em dash, as the text holds it

// The rows a font inks for a hyphen: the dash is drawn on them.
struct trazo {
    int fila, grosor;
};
trazo trazo_del_guion(FONT *letra)
{
    const int ancho = text_length(letra, "-"), alto = text_height(letra);
    BITMAP *guion = create_bitmap(ancho, alto);
    clear_to_color(guion, 0);
    textout_ex(guion, letra, "-", 0, 0, 1, -1);
    trazo t{-1, 0};
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            if (getpixel(guion, x, y) != 0) {
                if (t.fila < 0)
                    t.fila = y;
                t.grosor = y - t.fila + 1;
                break;
            }
    destroy_bitmap(guion);
    return t;
}

// Calls a piece for each run of words between dashes and a dash for each
// dash, left to right.
template <typename Palabras, typename Raya>
void recorrer(const char *texto, Palabras palabras, Raya raya)
{
    for (const char *resto = texto;;) {
        const char *siguiente = std::strstr(resto, RAYA);
        palabras(std::string(resto, siguiente ? size_t(siguiente - resto) : std::strlen(resto)));
        if (!siguiente)
            break;
        raya();
        resto = siguiente + std::strlen(RAYA);
    }
}

}  // namespace

int ancho_escrito(const char *texto, FONT *letra)
{
    int ancho = 0;
    recorrer(
        texto, [&](const std::string &trozo) { ancho += text_length(letra, trozo.c_str()); },
        [&] { ancho += text_length(letra, "M"); });
    return ancho;
}

void escribir_centrado(BITMAP *destino, const char *texto, int x, int y, int color, FONT *letra)
{
    const int ancho_raya = text_length(letra, "M");
    const trazo t = trazo_del_guion(letra);
    int cursor = x - ancho_escrito(texto, letra) / 2;
    recorrer(
        texto,
        [&](const std::string &trozo) {
            textout_ex(destino, letra, trozo.c_str(), cursor, y, color, -1);
            cursor += text_length(letra, trozo.c_str());
        },
        [&] {
            rectfill(destino, cursor, y + t.fila, cursor + ancho_raya - 1,
                     y + t.fila + t.grosor - 1, color);
            cursor += ancho_raya;
        });
}

std::string frase(const char *formato, ...)
{
    char texto[256];
    va_list valores;
    va_start(valores, formato);
    std::vsnprintf(texto, sizeof texto, formato, valores);
    va_end(valores);
    return texto;
}
