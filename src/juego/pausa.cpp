// Pausing a song (pausa.h).
#include "juego/pausa.h"

#include "globals.h"
#include "pantalla/presentar.h"
#include "pantalla/texto.h"
#include "mandos/mandos.h"
#include "tiempo/tiempo.h"

namespace {

// Where the words go: the middle of the screen, on a black band that keeps
// them readable over the video and the board.
constexpr int PAUSA_X = 320, PAUSA_Y = 236;
constexpr int MARGEN_BANDA = 6;

// A paused game only watches the keys: one look every 10 ms costs next to
// nothing and still answers within a fraction of a press.
constexpr int ESPERA_MS = 10;

}  // namespace

bool tecla_pausa() { return sostenido(PAUSA); }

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
