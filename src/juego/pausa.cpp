// Pausing a song (pausa.h).
#include "juego/pausa.h"

#include <cstring>
#include <string>

#include "globals.h"
#include "mandos/mandos.h"
#include "tiempo/tiempo.h"

namespace {

constexpr const char *RAYA = "\u2014";  // the em dash, as the text holds it
constexpr int ALTO_LETRA = 8;           // the built-in font's cells are 8x8
constexpr int FILA_RAYA = 3;            // the hyphen's row in its cell

// Where the words go: the middle of the screen, on a black band that keeps
// them readable over the video and the board.
constexpr int PAUSA_X = 320, PAUSA_Y = 236;
constexpr int MARGEN_BANDA = 6;

// A paused game only watches the keys: one look every 10 ms costs next to
// nothing and still answers within a fraction of a press.
constexpr int ESPERA_MS = 10;

}  // namespace

bool tecla_pausa() { return sostenido(PAUSA); }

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

int pausar(tiempo &tiempo)
{
    tiempo.pausar();
    const int ancho = text_length(font, TEXTO_PAUSA);
    rectfill(buffer,
             PAUSA_X - ancho / 2 - MARGEN_BANDA,
             PAUSA_Y - MARGEN_BANDA,
             PAUSA_X + ancho / 2 + MARGEN_BANDA,
             PAUSA_Y + ALTO_LETRA + MARGEN_BANDA,
             makecol(0, 0, 0));
    escribir_centrado(buffer, TEXTO_PAUSA, PAUSA_X, PAUSA_Y, makecol(255, 255, 255));
    presentar();
    // The press that paused is still down: it must come up before the next
    // press goes on.
    bool soltada = false;
    for (;;) {
        rest(ESPERA_MS);
        leer_mandos();
        if (sostenido(ESCAPE))
            return PAUSA_SALIR;
        if (!tecla_pausa())
            soltada = true;
        else if (soltada)
            break;
    }
    tiempo.reanudar();
    return PAUSA_SEGUIR;
}
