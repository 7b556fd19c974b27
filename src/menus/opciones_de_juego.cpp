// The options screen's added entries (opciones_de_juego.h).
#include "menus/opciones_de_juego.h"

#include <algorithm>
#include <string>

#include "preferencias/opciones.h"
#include "datos/letras.h"
#include "comun/globales.h"
#include "mandos/teclas.h"

namespace {

// The picture's rows: 42 pixels tall every 47 from y 105, boxed from x 4
// to 373; the label at x 52, the words beside it at x 216. Back (entry 3)
// is the row copied for each new one.
constexpr int FILA_Y = 105, ALTO_FILA = 47, CAJA_ALTO = 42;
constexpr int CAJA_X = 4, CAJA_ANCHO = 370;
constexpr int ROTULO_X = 52, PALABRAS_X = 216;
constexpr int FILA_MODELO = 3;
// Inside the box, clear of its edge: where the model row's words are covered.
constexpr int DENTRO_X = 16, DENTRO_ANCHO = 350, DENTRO_MARGEN = 5;
constexpr int PASO_DE_CAIDA = 1;  // a tenth per press

struct fila {
    const char *rotulo;
    std::string (*palabras)();
};
const fila FILAS[] = {
    {"No-fail", [] { return std::string(sin_fallar() ? "on: no game over" : "off"); }},
    {"Scroll", [] { return escribir_caida(velocidad_de_caida()) + "   Left / Right"; }},
    {"Offset",
     [] { return std::string(desfase_por_cancion() ? "O: this song only" : "O: every song"); }},
};

int y_de_fila(int opcion) { return FILA_Y + ALTO_FILA * opcion; }

}  // namespace

void dibujar_opciones_de_juego(BITMAP *fondo, int opcion)
{
    if (opcion < OPCIONES_SIN_FALLAR)
        return;
    const int modelo = y_de_fila(FILA_MODELO);
    const int interior = getpixel(fondo, DENTRO_X, modelo + CAJA_ALTO / 2);
    for (int i = OPCIONES_SIN_FALLAR; i <= ULTIMA_OPCION; ++i) {
        const int y = y_de_fila(i);
        masked_blit(fondo, buffer, CAJA_X, modelo, CAJA_X, y, CAJA_ANCHO, CAJA_ALTO);
        rectfill(buffer, DENTRO_X, y + DENTRO_MARGEN, DENTRO_X + DENTRO_ANCHO - 1,
                 y + CAJA_ALTO - 1 - DENTRO_MARGEN, interior);
        const fila &f = FILAS[i - OPCIONES_SIN_FALLAR];
        FONT *grande = letra_titulo(), *texto = letra_texto();
        textout_ex(buffer, grande, f.rotulo, ROTULO_X, y + (CAJA_ALTO - text_height(grande)) / 2,
                   makecol(255, 240, 214), -1);
        textout_ex(buffer, texto, f.palabras().c_str(), PALABRAS_X,
                   y + (CAJA_ALTO - text_height(texto)) / 2, makecol(205, 185, 230), -1);
    }
}

bool cambiar_opcion_de_juego(int opcion, bool izquierda, bool derecha, bool aceptar)
{
    if (opcion < OPCIONES_SIN_FALLAR || !(izquierda || derecha || aceptar))
        return false;
    switch (opcion) {
    case OPCIONES_SIN_FALLAR: guardar_sin_fallar(!sin_fallar()); break;
    case OPCIONES_DESFASE: guardar_desfase_por_cancion(!desfase_por_cancion()); break;
    case OPCIONES_CAIDA: {
        if (aceptar && !izquierda && !derecha)
            return false;
        const int paso = (derecha ? PASO_DE_CAIDA : 0) - (izquierda ? PASO_DE_CAIDA : 0);
        guardar_velocidad_de_caida(
            std::clamp(velocidad_de_caida() + paso, CAIDA_MINIMA, CAIDA_MAXIMA));
        break;
    }
    }
    esperar_soltar(IZQUIERDA);
    esperar_soltar(DERECHA);
    esperar_soltar(ACEPTAR);
    return true;
}
