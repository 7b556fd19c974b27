// Text the game writes (texto.h).
#include "pantalla/texto.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *RAYA = "\u2014";  // the em dash, as the text holds it
constexpr int FILA_RAYA = 3;            // the hyphen's row in its cell

}  // namespace

void escribir_centrado(BITMAP *destino, const char *texto, int x, int y, int color)
{
    // Measured with the dash as the font would draw it: one 8-pixel cell.
    int cursor = x - text_length(font, texto) / 2;
    for (const char *resto = texto;;) {
        const char *raya = std::strstr(resto, RAYA);
        const std::string trozo(resto, raya ? size_t(raya - resto) : std::strlen(resto));
        textout_ex(destino, font, trozo.c_str(), cursor, y, color, -1);
        cursor += text_length(font, trozo.c_str());
        if (!raya)
            break;
        hline(destino, cursor, y + FILA_RAYA, cursor + ALTO_LETRA - 1, color);
        cursor += ALTO_LETRA;
        resto = raya + std::strlen(RAYA);
    }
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
