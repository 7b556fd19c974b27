// The calibration screen (calibracion.h).
#include "menus/calibracion.h"

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "preferencias/desfase.h"
#include "presentacion/presentar.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"

namespace {

// The ruler of tap errors: -150..+150 ms over 480 pixels, its marks and
// words drawn in the screen's picture (assets/gfx/menu/calibracion.svg).
constexpr int REGLA_X = 80, REGLA_Y = 236, REGLA_ANCHO = 480;
constexpr int TOQUE_ALTO = 22, PROPUESTA_ALTO = 34;
constexpr int TEXTO_X = 320;
constexpr int MAXIMO_DE_TOQUES = 64;

struct rgb {
    int r, g, b;
};
// The instruction pages' colours.
constexpr rgb BLANCO = {255, 255, 255}, LILA = {205, 185, 230}, ORO = {255, 201, 60},
              ROJO = {255, 77, 90}, CORAL = {255, 140, 120};
int color(rgb c) { return makecol(c.r, c.g, c.b); }

void centrado(const char *texto, int y, rgb c, FONT *letra = letra_texto())
{
    textout_centre_ex(buffer, letra, texto, TEXTO_X, y, color(c), -1);
}

// The moment each click was played, taken by the MIDI player itself as it
// plays the note: the screen's own look at the position comes a frame late.
double clicks_tocados[METRONOMO_CLICKS];
std::atomic<int> cuantos_clicks{0};

void al_tocar(int mensaje, int nota, int fuerza)
{
    const int n = cuantos_clicks;
    if (es_un_click(mensaje, nota, fuerza) && n < METRONOMO_CLICKS) {
        clicks_tocados[n] = segundos();
        cuantos_clicks.store(n + 1, std::memory_order_release);
    }
}
END_OF_FUNCTION(al_tocar)

int x_de_error(int ms)
{
    return REGLA_X + REGLA_ANCHO / 2 + ms * REGLA_ANCHO / (2 * CALIBRACION_TOLERANCIA_MS);
}

// What one run of the clicks has come to so far.
struct vuelta {
    int clicks = 0;          // clicks played
    bool terminada = false;  // the last click has been played and its tune is over
    std::vector<int> errores;
    int ignorados = 0;  // taps further than the tolerance from every click
    bool propuesto = false;
    int desfase = 0;  // the proposal, when there is one
};

void dibujar(const vuelta &v, int en_uso)
{
    draw_sprite(buffer, static_cast<BITMAP *>(dmenu[MENU_FONDO_CALIBRACION].dat), 0, 0);
    char linea[128];
    std::snprintf(linea, sizeof linea, "Strike %s on each click you hear",
                  nombre_de_teclas(RASGUEO).c_str());
    centrado(linea, 100, BLANCO);
    std::snprintf(linea, sizeof linea, "Click %d of %d", v.clicks, METRONOMO_CLICKS);
    centrado(linea, 126, LILA);
    const int contados = int(v.errores.size()) - v.ignorados;
    if (v.ignorados > 0)
        std::snprintf(linea, sizeof linea,
                      "%d taps counted, %d ignored: more than %d ms from any click", contados,
                      v.ignorados, CALIBRACION_TOLERANCIA_MS);
    else
        std::snprintf(linea, sizeof linea, "%d taps counted, %d needed", contados,
                      CALIBRACION_TOQUES_MINIMOS);
    centrado(linea, 146, v.ignorados > 0 ? CORAL : LILA);

    for (int e : v.errores)
        if (std::abs(e) <= CALIBRACION_TOLERANCIA_MS)
            rectfill(buffer, x_de_error(e) - 1, REGLA_Y - TOQUE_ALTO, x_de_error(e) + 1,
                     REGLA_Y + TOQUE_ALTO, color(ROJO));
    if (v.propuesto) {
        rectfill(buffer, x_de_error(v.desfase) - 2, REGLA_Y - PROPUESTA_ALTO,
                 x_de_error(v.desfase) + 2, REGLA_Y + PROPUESTA_ALTO, color(ORO));
        std::snprintf(linea, sizeof linea, "Proposed offset: %+d ms", v.desfase);
        centrado(linea, 318, ORO, letra_titulo());
        centrado("Enter keeps it", 356, BLANCO);
    } else if (v.terminada) {
        centrado("Too few taps on the clicks", 318, CORAL, letra_titulo());
        centrado("Enter starts again", 356, ORO);
    }
    std::snprintf(linea, sizeof linea, "Offset now: %+d ms", en_uso);
    centrado(linea, 392, LILA);
    centrado("Esc leaves the offset as it was", 440, LILA);
    presentar();
}

// No click can be heard: the screen says so and waits to be left.
void sin_sonido()
{
    draw_sprite(buffer, static_cast<BITMAP *>(dmenu[MENU_FONDO_CALIBRACION].dat), 0, 0);
    centrado("No sound device found", 130, CORAL, letra_titulo());
    centrado("Calibration times your taps against clicks you hear:", 190, BLANCO);
    centrado("with no sound there is nothing to tap to.", 212, BLANCO);
    centrado("Esc or Enter goes back", 440, LILA);
    presentar();
    for (leer_mandos(); !accionado(ESCAPE) && !accionado(ACEPTAR);)
        esperar_pasada();
    esperar_soltar(ESCAPE);
    esperar_soltar(ACEPTAR);
}

enum fin_de_vuelta { VUELTA_GUARDADA, VUELTA_DEJADA, VUELTA_OTRA };

// One run of the metronome, until the player keeps the proposal, leaves, or
// asks for another run once this one gave too few taps.
fin_de_vuelta una_vuelta(int en_uso)
{
    const std::vector<int> &rasgueo = teclas_del_control(RASGUEO);
    // A press before the run (the one that opened the screen) is no tap.
    const unsigned desde = pulsaciones_hechas();
    cuantos_clicks = 0;
    // Each click played gives the start of the tune, and the clicks still
    // to come are placed from the median of those starts, so that a tap a
    // little before its click is measured from it.
    const double salida = retraso_de_salida() / 1000.0;
    std::vector<double> clicks_oidos;
    int vistos = 0;
    tocar_midi(metronomo(), 0);
    for (;;) {
        const long ahora = midi_pos;
        const int tocados = cuantos_clicks.load(std::memory_order_acquire);
        if (tocados != vistos) {
            vistos = tocados;
            std::vector<double> inicios;
            for (int n = 0; n < tocados; ++n)
                inicios.push_back(clicks_tocados[n] - ms_del_click(n) / 1000.0);
            std::nth_element(inicios.begin(), inicios.begin() + long(inicios.size() / 2),
                             inicios.end());
            clicks_oidos.clear();
            for (int n = 0; n < METRONOMO_CLICKS; ++n)
                clicks_oidos.push_back(inicios[inicios.size() / 2] + ms_del_click(n) / 1000.0 +
                                       salida);
        }
        vuelta v;
        const unsigned hechas = pulsaciones_hechas();
        for (unsigned n = desde;
             n < hechas && !clicks_oidos.empty() && v.errores.size() < size_t(MAXIMO_DE_TOQUES);
             ++n) {
            const pulsacion p = pulsacion_numero(n);
            if (std::find(rasgueo.begin(), rasgueo.end(), p.tecla) == rasgueo.end())
                continue;
            v.errores.push_back(error_del_toque(p.momento, clicks_oidos));
            v.ignorados += std::abs(v.errores.back()) > CALIBRACION_TOLERANCIA_MS;
        }
        v.propuesto = proponer_desfase(v.errores, v.desfase);
        v.terminada = ahora < 0 && vistos > 0;
        // The clicks played, counted one by one as the MIDI player plays
        // them (the count the heard clicks are placed from), every one once
        // the tune is over.
        v.clicks = ahora < 0 ? METRONOMO_CLICKS : vistos;
        dibujar(v, en_uso);
        leer_mandos();
        if (sostenido(ESCAPE)) {
            esperar_soltar(ESCAPE);
            return VUELTA_DEJADA;
        }
        if (sostenido(ACEPTAR) && (v.propuesto || v.terminada)) {
            esperar_soltar(ACEPTAR);
            if (!v.propuesto)
                return VUELTA_OTRA;
            guardar_desfase(v.desfase);
            return VUELTA_GUARDADA;
        }
        rest(5);
    }
}

}  // namespace

int error_del_toque(double toque, const std::vector<double> &clicks_oidos)
{
    double mejor = 1e9;
    for (double c : clicks_oidos)
        if (std::fabs(toque - c) < std::fabs(mejor))
            mejor = toque - c;
    return int(std::lround(std::clamp(mejor, -1.0, 1.0) * 1000));
}

bool proponer_desfase(const std::vector<int> &errores, int &desfase)
{
    std::vector<int> validos;
    for (int e : errores)
        if (std::abs(e) <= CALIBRACION_TOLERANCIA_MS)
            validos.push_back(e);
    if (int(validos.size()) < CALIBRACION_TOQUES_MINIMOS)
        return false;
    std::sort(validos.begin(), validos.end());
    const size_t medio = validos.size() / 2;
    desfase = validos.size() % 2 ? validos[medio] : (validos[medio - 1] + validos[medio]) / 2;
    desfase = std::clamp(desfase, DESFASE_MINIMO, DESFASE_MAXIMO);
    return true;
}

bool se_oyen_los_clicks() { return midi_driver && midi_driver->id != MIDI_NONE; }

void calibrar()
{
    while (key[KEY_C])
        rest(1);
    parar_midi();
    if (!se_oyen_los_clicks()) {
        sin_sonido();
        return;
    }
    LOCK_FUNCTION(al_tocar);
    LOCK_VARIABLE(clicks_tocados);
    midi_msg_callback = al_tocar;
    // Read once: the offset changes only as the screen is left, and the
    // library's configuration, swapped for each read of the preferences
    // file, is also read by its own background thread when the keyboard's
    // mapping changes.
    const int en_uso = desfase_del_jugador();
    while (una_vuelta(en_uso) == VUELTA_OTRA)
        parar_midi();
    midi_msg_callback = nullptr;
    parar_midi();
}
