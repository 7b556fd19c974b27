// Under the end-of-song panels (cierre.h).
#include "juego/cierre.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datos/letras.h"
#include "juego/barra.h"
#include "biblioteca/desfase_por_cancion.h"
#include "comun/globales.h"
#include "comun/texto.h"
#include "datos/datafiles_del_juego.h"
#include "juego/dibujo_de_golpes.h"
#include "juego/golpes.h"
#include "juego/practica.h"
#include "preferencias/desfase.h"
#include "preferencias/mejores.h"
#include "preferencias/opciones.h"

namespace {

struct rgb {
    int r, g, b;
};
// The results card's own colours (assets/gfx/barra/resultados.svg).
constexpr rgb ARRIBA = {42, 17, 80}, ABAJO = {18, 8, 42}, ORO = {255, 181, 46},
              LILA = {205, 185, 230}, BLANCO = {255, 255, 255}, AMARILLO = {255, 201, 60};
int color(rgb c) { return makecol(c.r, c.g, c.b); }

// Below the results card (250 pixels tall at y 0): the figures' panel and
// the strikes' panel side by side.
constexpr int PIE_Y = LOGROS_Y + 4, PIE_ALTO = 214;
// The panels sit side by side with an 8-pixel gap: figures from x 16 to 219, strikes from 228 to
// 623, both from y 258 to 471.
constexpr int CIFRAS_X = 16, CIFRAS_ANCHO = 204;
constexpr int GOLPES_X = 228, GOLPES_ANCHO = 396;
// RENGLON is the step between figure rows; MARGEN insets names and values from the panel's sides.
constexpr int RENGLON = 28, MARGEN = 14;
// Below the game-over card, drawn at y 100: the figures' line, then the
// strikes' panel, placed from the card's own height (240 pixels).
constexpr int GAME_OVER_Y = 100;
constexpr int GAME_OVER_CIFRAS = 6, GAME_OVER_PANEL = 26;
constexpr int GAME_OVER_PANEL_X = 120, GAME_OVER_PANEL_ANCHO = 400, GAME_OVER_PANEL_ALTO = 110;

void texto(const char *t, int x, int y, rgb c, FONT *f = letra_texto())
{
    textout_ex(buffer, f, t, x, y, color(c), -1);
}
void centrado(const char *t, int x, int y, rgb c, FONT *f = letra_texto())
{
    textout_centre_ex(buffer, f, t, x, y, color(c), -1);
}
void a_la_derecha(const char *t, int x, int y, rgb c, FONT *f = letra_texto())
{
    textout_right_ex(buffer, f, t, x, y, color(c), -1);
}

// One figure of the figures' panel: its name at the left, its value at the right.
void cifra(const char *nombre, const char *valor, int &y)
{
    // Values end at the panel's inner edge, x 206, so values of any width line up in one column; y
    // then moves down a row for the next figure.
    texto(nombre, CIFRAS_X + MARGEN, y, LILA);
    a_la_derecha(valor, CIFRAS_X + CIFRAS_ANCHO - MARGEN, y, BLANCO);
    y += RENGLON;
}

// The strikes' picture in its box, with its scale's words beside it, and
// the mean, the spread and the offer under it from y on.
void golpes_y_resumen(const barra &barra, caja c, int y, int centro)
{
    dibujar_golpes(buffer, barra.golpes, barra.duracion, c.x, c.y, c.ancho, c.alto);
    FONT *chica = letra_pequena();
    a_la_derecha("late", c.x - 6, c.y, LILA, chica);
    // The 0 label is raised by half the small letters' height so the word is centred on the row
    // y_del_golpe gives a zero offset.
    a_la_derecha("0", c.x - 6, y_del_golpe(0, c.y, c.alto) - text_height(chica) / 2, LILA, chica);
    a_la_derecha("early", c.x - 6, c.y + c.alto - 8 - text_height(chica), LILA, chica);
    const resumen_de_golpes r = resumir(barra.golpes);
    char linea[96];
    // The mean and spread are printed only when something was struck; otherwise the line says so.
    if (r.golpes == 0)
        std::snprintf(linea, sizeof linea, "No note struck");
    else
        std::snprintf(linea, sizeof linea, "Mean %+d ms, spread %d ms, %d missed", r.media,
                      r.desvio, r.fallos);
    centrado(linea, centro, y, BLANCO);
    int ms = 0;
    const bool de_la_cancion = desfase_por_cancion();
    // The offer outranks the confirmation: once taken, desfase_movido turns oferta_de_desfase
    // false, so the second line reports the offset now stored instead.
    if (oferta_de_desfase(barra, ms)) {
        std::snprintf(linea, sizeof linea, "%s moves %s offset by %+d ms", NOMBRE_TECLA_OFERTA,
                      de_la_cancion ? "this song's" : "your", ms);
        centrado(linea, centro, y + text_height(letra_texto()) + 2, AMARILLO);
    } else if (barra.desfase_movido) {
        if (de_la_cancion)
            std::snprintf(linea, sizeof linea, "This song's offset now %+d ms",
                          desfase_de_cancion(clave_de_desfase(cancion_actual)));
        else
            std::snprintf(linea, sizeof linea, "Offset now %+d ms", desfase_del_jugador());
        centrado(linea, centro, y + text_height(letra_texto()) + 2, AMARILLO);
    }
}

}  // namespace

void dibujar_panel(BITMAP *destino, int x, int y, int ancho, int alto)
{
    for (int i = 0; i < alto; ++i) {
        // mezcla runs from the top colour on row 0 to the bottom one on row alto - 1; for alto
        // 214, row 106 gives red 42 + (18 - 42) * 106 / 213 = 42 - 11 = 31. The max keeps a
        // one-row panel from dividing by zero.
        const auto mezcla = [&](int a, int b) { return a + (b - a) * i / std::max(1, alto - 1); };
        hline(destino, x + 2, y + i, x + ancho - 3,
              makecol(mezcla(ARRIBA.r, ABAJO.r), mezcla(ARRIBA.g, ABAJO.g),
                      mezcla(ARRIBA.b, ABAJO.b)));
    }
    // The edge, its corners cut by a pixel as the cards' rounded ones are.
    hline(destino, x + 2, y, x + ancho - 3, color(ORO));
    // The edge lines draw over the gradient's first and last rows; each corner pixel sits one step
    // in diagonally, joining lines that stop two pixels short of the corner.
    hline(destino, x + 2, y + alto - 1, x + ancho - 3, color(ORO));
    vline(destino, x, y + 2, y + alto - 3, color(ORO));
    vline(destino, x + ancho - 1, y + 2, y + alto - 3, color(ORO));
    putpixel(destino, x + 1, y + 1, color(ORO));
    putpixel(destino, x + ancho - 2, y + 1, color(ORO));
    putpixel(destino, x + 1, y + alto - 2, color(ORO));
    putpixel(destino, x + ancho - 2, y + alto - 2, color(ORO));
}

void dibujar_cierre_de_resultados(const barra &barra)
{
    dibujar_panel(buffer, CIFRAS_X, PIE_Y, CIFRAS_ANCHO, PIE_ALTO);
    dibujar_panel(buffer, GOLPES_X, PIE_Y, GOLPES_ANCHO, PIE_ALTO);
    centrado("Your song", CIFRAS_X + CIFRAS_ANCHO / 2, PIE_Y + 8, ORO, letra_titulo());
    centrado("Every strike", GOLPES_X + GOLPES_ANCHO / 2, PIE_Y + 6, LILA, letra_pequena());

    // cifra advances y by reference, so a figure left out closes up instead of leaving an empty
    // row.
    int y = PIE_Y + 50;
    char valor[16];
    // -1 for a chart without notes, whose Accuracy row is then skipped.
    const int lograda = barra.precision();
    if (lograda >= 0) {
        escribir_precision(valor, lograda);
        cifra("Accuracy", valor, y);
    }
    std::snprintf(valor, sizeof valor, "%d", barra.racha_mayor);
    cifra("Longest run", valor, y);
    if (barra.colas > 0) {
        std::snprintf(valor, sizeof valor, "%d/%d", barra.colas_tenidas, barra.colas);
        cifra("Sustains held", valor, y);
    }
    // After a new best, registrar has stored lograda while mejor still holds the best from before,
    // so lograda is the best as it now stands.
    const int vigente = barra.nuevo_mejor ? lograda : barra.mejor;
    if (vigente >= 0) {
        escribir_precision(valor, vigente);
        cifra("Best", valor, y);
    }
    // Only one banner appears, checked in this order: new best, then practice with its stretch
    // line, then no-fail.
    if (barra.nuevo_mejor)
        centrado("New best!", CIFRAS_X + CIFRAS_ANCHO / 2, y + 6, AMARILLO, letra_titulo());
    else if (barra.practicando) {
        centrado(frase("Practice %d %%", barra.practica).c_str(), CIFRAS_X + CIFRAS_ANCHO / 2,
                 y + 6, AMARILLO, letra_titulo());
        centrado(linea_de_tramo(barra).c_str(), CIFRAS_X + CIFRAS_ANCHO / 2,
                 y + 10 + text_height(letra_titulo()), LILA, letra_pequena());
    }
    else if (barra.sin_fallar)
        centrado(TEXTO_SIN_FALLAR, CIFRAS_X + CIFRAS_ANCHO / 2, y + 6, AMARILLO, letra_titulo());

    // The summary starts 6 pixels below the box, at y 420, centred on the strikes' panel at x 426.
    golpes_y_resumen(barra, GOLPES_EN_RESULTADOS,
                     GOLPES_EN_RESULTADOS.y + GOLPES_EN_RESULTADOS.alto + 6,
                     GOLPES_X + GOLPES_ANCHO / 2);
}

caja golpes_en_game_over(const barra &barra)
{
    // Everything is placed from the card bitmap's height: with a card 240 high, debajo is 340 and
    // the box starts at x 168, y 372, 340 by 60.
    const int debajo = GAME_OVER_Y + static_cast<BITMAP *>(barra.graficos[BARRA_GAME_OVER].dat)->h;
    return {GAME_OVER_PANEL_X + 48, debajo + GAME_OVER_PANEL + 6, GAME_OVER_PANEL_ANCHO - 60, 60};
}

void dibujar_cierre_de_game_over(const barra &barra)
{
    const int debajo = GAME_OVER_Y + static_cast<BITMAP *>(barra.graficos[BARRA_GAME_OVER].dat)->h;
    const int golpeadas = barra.cools + barra.goods, pasadas = golpeadas + barra.misses;
    char linea[128];
    // Accuracy here is over the notes passed so far, not the whole chart: 10 COOLs, 4 GOODs and 6
    // misses give 24/40 of PRECISION_MAXIMA.
    if (pasadas > 0) {
        char precision[16];
        escribir_precision(
            precision, int((2LL * barra.cools + barra.goods) * PRECISION_MAXIMA / (2LL * pasadas)));
        std::snprintf(linea, sizeof linea, "Notes struck: %d of %d    Accuracy so far: %s",
                      golpeadas, barra.notas, precision);
    } else {
        std::snprintf(linea, sizeof linea, "Notes struck: 0 of %d", barra.notas);
    }
    if (barra.colas > 0) {
        // snprintf truncates at the buffer's end, so largo stays below sizeof linea and the append
        // keeps at least the terminator's byte.
        const size_t largo = std::strlen(linea);
        std::snprintf(linea + largo, sizeof linea - largo, "    Sustains held %d/%d",
                      barra.colas_tenidas, barra.colas);
    }
    // A line too wide for the screen drops to the smaller letters.
    FONT *f = text_length(letra_texto(), linea) > 624 ? letra_pequena() : letra_texto();
    centrado(linea, 320, debajo + GAME_OVER_CIFRAS, BLANCO, f);
    dibujar_panel(buffer, GAME_OVER_PANEL_X, debajo + GAME_OVER_PANEL, GAME_OVER_PANEL_ANCHO,
                  GAME_OVER_PANEL_ALTO);
    const caja c = golpes_en_game_over(barra);
    // The summary goes 2 pixels under the box, centred at x 320, the panel's own centre (120 + 400
    // / 2).
    golpes_y_resumen(barra, c, c.y + c.alto + 2, 320);
}

bool oferta_de_desfase(const barra &barra, int &ms)
{
    const resumen_de_golpes r = resumir(barra.golpes);
    // ms is set to the mean even when no offer stands; both callers read it only on true.
    ms = r.media;
    // A practice's strikes are timed against the slowed clock.
    return !barra.practicando && !barra.desfase_movido && r.golpes > 0 && std::abs(r.media) >= GOLPES_MS_PARA_OFRECER;
}

bool tomar_oferta(barra &barra)
{
    int ms = 0;
    if (!oferta_de_desfase(barra, ms))
        return false;
    // With per-song offsets only the song's stored offset moves and the player's stays as it is;
    // otherwise the player's own moves.
    if (desfase_por_cancion()) {
        const std::string clave = clave_de_desfase(cancion_actual);
        const int nuevo =
            std::clamp(desfase_de_cancion(clave) + ms, DESFASE_MINIMO, DESFASE_MAXIMO);
        // desfase_movido takes the save's result, so a failed save leaves the offer open for
        // another press while the call still returns true.
        barra.desfase_movido = guardar_desfase_de_cancion(clave, nuevo);
        return true;
    }
    const int nuevo = std::clamp(desfase_del_jugador() + ms, DESFASE_MINIMO, DESFASE_MAXIMO);
    barra.desfase_movido = guardar_desfase(nuevo);
    return true;
}
