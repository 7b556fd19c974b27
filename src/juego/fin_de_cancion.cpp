// The screens that end a song (barra.h): the results and the game over,
// each drawn from the bar's score, with cierre.h's figures below.
#include "juego/barra.h"

#include <allegro.h>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "juego/cierre.h"
#include "mandos/teclas.h"
#include "presentacion/presentar.h"
#include "sonido/salida.h"

namespace {

// The results screen's three counters: centred, 30 pixels apart, in black
// from 100 on the results picture. What lies below the picture is cierre.h's.
constexpr int RESULTADOS_X = 320;
constexpr int RESULTADOS_Y = 100, RENGLON = 30;

// The offer's key went down since the last look: a press, not a hold.
bool oferta_pulsada()
{
    static bool abajo = false;
    const bool antes = abajo;
    abajo = key[TECLA_OFERTA];
    return abajo && !antes;
}

}  // namespace

void barra::show_ranking()
{
    const int negro = makecol(0, 0, 0);
    auto confirmada = [] { return accionado(ESCAPE) || accionado(ACEPTAR); };
    leer_mandos();
    // The keys are read right after each frame is shown; then the pass rests.
    for (bool hecho = confirmada(); !hecho;) {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_RESULTADOS].dat), 132, 0);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y, negro, -1, "Cools : %d",
                             cools);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y + RENGLON, negro, -1,
                             "Goods : %d", goods);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y + 2 * RENGLON, negro, -1,
                             "Misses: %d", misses);
        dibujar_cierre_de_resultados(*this);
        dibujar_secciones_en_resultados(secciones);
        presentar();
        hecho = confirmada();
        if (accionado(OTRA_VEZ))
            hecho = otra_vez = true;
        if (oferta_pulsada())
            tomar_oferta(*this);
        if (!hecho)
            esperar_pasada();
    }
    // The confirming key must be released, or the menu would take it too.
    for (leer_mandos(); sostenido(ACEPTAR) || sostenido(ESCAPE);)
        esperar_pasada();
}

void barra::game_over()
{
    esperar_soltar(ACEPTAR);
    parar_midi();
    duracion = cuadros_jugados(golpes, cuadro_actual);
    auto dibujar_game_over = [this] {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_GAME_OVER].dat), 120, 100);
        dibujar_cierre_de_game_over(*this);
        presentar();
    };
    dibujar_game_over();
    gameover = false;
    // Drawn again only when the offer is taken.
    for (leer_mandos(); !accionado(ACEPTAR); esperar_pasada()) {
        if (accionado(OTRA_VEZ)) {
            otra_vez = true;
            return;
        }
        if (oferta_pulsada() && tomar_oferta(*this))
            dibujar_game_over();
    }
    esperar_soltar(ACEPTAR);
}
