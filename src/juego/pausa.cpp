// Pausing a song (pausa.h).
#include "juego/pausa.h"

#include "comun/globales.h"
#include "comun/texto.h"
#include "datos/letras.h"
#include "juego/cierre.h"
#include "mandos/mandos.h"
#include "presentacion/presentar.h"
#include "reloj/tiempo.h"

namespace {

// Where the words go: the middle of the screen, on a panel of the house
// over the frozen frame, the words' first row at PAUSA_Y.
constexpr int PAUSA_X = 320, PAUSA_Y = 236;
constexpr int MARGEN_ANCHO = 24, MARGEN_ALTO = 12;

// A paused game only watches the keys: one look every 10 ms costs next to
// nothing and still answers within a fraction of a press.
constexpr int ESPERA_MS = 10;

// Not a control of the player's: no binding of theirs is taken by it, and
// theirs are looked at first.
constexpr int TECLA_PRACTICA_EN_PAUSA = KEY_F6;

}  // namespace

bool tecla_pausa() { return sostenido(PAUSA); }

int pausar(tiempo &tiempo)
{
    tiempo.pausar();
    FONT *letra = letra_texto();
    const int ancho = ancho_escrito(TEXTO_PAUSA, letra);
    dibujar_panel(buffer, PAUSA_X - ancho / 2 - MARGEN_ANCHO, PAUSA_Y - MARGEN_ALTO,
                  ancho + 2 * MARGEN_ANCHO, text_height(letra) + 2 * MARGEN_ALTO);
    escribir_centrado(buffer, TEXTO_PAUSA, PAUSA_X, PAUSA_Y, makecol(255, 255, 255), letra);
    escribir_centrado(buffer, TEXTO_PRACTICA_EN_PAUSA, PAUSA_X,
                      PAUSA_Y + text_height(letra) + 2 * MARGEN_ALTO, makecol(205, 185, 230),
                      letra_pequena());
    presentar();
    // The press that paused is still down: it must come up before the next
    // press goes on.
    bool soltada = false;
    for (;;) {
        rest(ESPERA_MS);
        leer_mandos();
        if (sostenido(ESCAPE))
            return PAUSA_SALIR;
        if (sostenido(OTRA_VEZ))
            return PAUSA_OTRA_VEZ;
        if (key[TECLA_PRACTICA_EN_PAUSA])
            return PAUSA_PRACTICA;
        if (!tecla_pausa())
            soltada = true;
        else if (soltada)
            break;
    }
    tiempo.reanudar();
    return PAUSA_SEGUIR;
}
