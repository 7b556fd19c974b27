// The calibration screen (calibracion.h).
#include "sonido/calibracion.h"

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "arranque.h"
#include "sonido/salida.h"
#include "ajustes/desfase.h"
#include "globals.h"
#include "pantalla/presentar.h"
#include "mandos/mandos.h"
#include "sonido/metronomo.h"
#include "mandos/teclas.h"
#include "tiempo/tiempo.h"

namespace {

// The ruler of tap errors: -150..+150 ms over 400 pixels.
constexpr int REGLA_X = 120, REGLA_Y = 260, REGLA_ANCHO = 400, MARCA_ALTO = 16;
constexpr int TEXTO_X = 320;
constexpr int MAXIMO_DE_TOQUES = 64;

// Strum presses as the keyboard driver reports them, with the moment each
// came in: the key array is only looked at between frames, the callback is
// called for every event. Written by the keyboard thread only.
double toques[MAXIMO_DE_TOQUES];
std::atomic<int> cuantos_toques{0};
std::atomic<bool> rasgueo_abajo{false};
// The strum's keys, copied before the callback is installed.
constexpr int MAXIMO_DE_TECLAS = 8;
int teclas_de_rasgueo[MAXIMO_DE_TECLAS];
int cuantas_teclas = 0;

void al_pulsar(int codigo)
{
    const bool soltada = codigo & 0x80;
    bool es_rasgueo = false;
    for (int i = 0; i < cuantas_teclas; ++i)
        es_rasgueo = es_rasgueo || (codigo & 0x7F) == teclas_de_rasgueo[i];
    if (!es_rasgueo)
        return;
    // A held key repeats its press: only the first counts.
    if (!soltada && !rasgueo_abajo) {
        const int n = cuantos_toques;
        if (n < MAXIMO_DE_TOQUES) {
            toques[n] = segundos();
            cuantos_toques.store(n + 1, std::memory_order_release);
        }
    }
    rasgueo_abajo = !soltada;
}
END_OF_FUNCTION(al_pulsar)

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

void dibujar(int clicks, const std::vector<int> &errores, bool propuesto, int desfase, int en_uso)
{
    const int blanco = makecol(255, 255, 255), gris = makecol(160, 150, 180),
              oro = makecol(255, 201, 60), rojo = makecol(255, 77, 90);
    clear_to_color(buffer, makecol(20, 12, 36));
    textout_centre_ex(buffer, font, "Calibration", TEXTO_X, 60, oro, -1);
    textprintf_centre_ex(buffer,
                         font,
                         TEXTO_X,
                         110,
                         blanco,
                         -1,
                         "Strike %s on each click you hear",
                         nombre_de_teclas(RASGUEO).c_str());
    textprintf_centre_ex(
        buffer, font, TEXTO_X, 140, gris, -1, "Click %d of %d", clicks, METRONOMO_CLICKS);
    textprintf_centre_ex(buffer, font, TEXTO_X, 160, gris, -1, "Offset now: %+d ms", en_uso);

    hline(buffer, REGLA_X, REGLA_Y, REGLA_X + REGLA_ANCHO, gris);
    for (int ms = -CALIBRACION_TOLERANCIA_MS; ms <= CALIBRACION_TOLERANCIA_MS; ms += 50)
        vline(buffer, x_de_error(ms), REGLA_Y - 4, REGLA_Y + 4, gris);
    vline(buffer, x_de_error(0), REGLA_Y - MARCA_ALTO, REGLA_Y + MARCA_ALTO, blanco);
    textout_centre_ex(buffer, font, "early", REGLA_X, REGLA_Y + 14, gris, -1);
    textout_centre_ex(buffer, font, "late", REGLA_X + REGLA_ANCHO, REGLA_Y + 14, gris, -1);
    for (int e : errores)
        if (std::abs(e) <= CALIBRACION_TOLERANCIA_MS)
            vline(buffer, x_de_error(e), REGLA_Y - MARCA_ALTO / 2, REGLA_Y + MARCA_ALTO / 2, rojo);
    if (propuesto) {
        vline(buffer, x_de_error(desfase), REGLA_Y - MARCA_ALTO - 6, REGLA_Y + MARCA_ALTO + 6, oro);
        textprintf_centre_ex(
            buffer, font, TEXTO_X, 320, oro, -1, "Proposed offset: %+d ms", desfase);
        textout_centre_ex(buffer, font, "Enter keeps it", TEXTO_X, 340, blanco, -1);
    } else {
        textprintf_centre_ex(buffer,
                             font,
                             TEXTO_X,
                             320,
                             gris,
                             -1,
                             "%d taps so far, %d needed",
                             int(errores.size()),
                             CALIBRACION_TOQUES_MINIMOS);
    }
    textout_centre_ex(buffer, font, "Esc leaves the offset as it was", TEXTO_X, 440, gris, -1);
    presentar();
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

void calibrar()
{
    while (key[KEY_C])
        rest(1);
    stop_midi();
    LOCK_FUNCTION(al_pulsar);
    LOCK_VARIABLE(toques);
    cuantos_toques = 0;
    cuantas_teclas = 0;
    for (int codigo : teclas_del_control(RASGUEO))
        if (cuantas_teclas < MAXIMO_DE_TECLAS)
            teclas_de_rasgueo[cuantas_teclas++] = codigo;
    rasgueo_abajo = sostenido(RASGUEO);
    keyboard_lowlevel_callback = al_pulsar;

    LOCK_FUNCTION(al_tocar);
    LOCK_VARIABLE(clicks_tocados);
    cuantos_clicks = 0;
    midi_msg_callback = al_tocar;

    // Each click played gives the start of the tune, and the clicks still
    // to come are placed from the median of those starts, so that a tap a
    // little before its click is measured from it.
    const double salida = retraso_de_salida() / 1000.0;
    // Read once: the offset changes only as the screen is left, and the
    // library's configuration, swapped for each read of the preferences file,
    // is also read by its own background thread when the keyboard's
    // mapping changes.
    const int en_uso = desfase_del_jugador();
    std::vector<double> clicks_oidos;
    std::vector<int> errores;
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
            std::nth_element(
                inicios.begin(), inicios.begin() + long(inicios.size() / 2), inicios.end());
            clicks_oidos.clear();
            for (int n = 0; n < METRONOMO_CLICKS; ++n)
                clicks_oidos.push_back(inicios[inicios.size() / 2] + ms_del_click(n) / 1000.0 +
                                       salida);
        }
        const int hechos = cuantos_toques.load(std::memory_order_acquire);
        errores.clear();
        for (int i = 0; i < hechos && !clicks_oidos.empty(); ++i)
            errores.push_back(error_del_toque(toques[i], clicks_oidos));
        int desfase = 0;
        const bool propuesto = proponer_desfase(errores, desfase);
        const int clicks =
            ahora < 0 ? METRONOMO_CLICKS : std::max(0, int(ahora) - METRONOMO_PRIMER_BEAT + 1);
        dibujar(std::min(clicks, METRONOMO_CLICKS), errores, propuesto, desfase, en_uso);
        leer_mandos();
        if (sostenido(ESCAPE)) {
            esperar_soltar(ESCAPE);
            break;
        }
        if (sostenido(ACEPTAR)) {
            if (propuesto)
                guardar_desfase(desfase);
            esperar_soltar(ACEPTAR);
            break;
        }
        rest(5);
    }
    keyboard_lowlevel_callback = nullptr;
    midi_msg_callback = nullptr;
    stop_midi();
}
