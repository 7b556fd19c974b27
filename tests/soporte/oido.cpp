// Reading what a card played (oido.h).
#include "oido.h"

#include <allegro.h>

#include "comun/segundos.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"
#include "sonido/salida_propia.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

bool salida_propia_pedida()
{
    const char *pedida = std::getenv("TRASTES_SALIDA");
    // Only the exact value "propia" selects the game's own output.
    return pedida && std::string(pedida) == "propia";
}

buffer_de_sonido buffer_medido()
{
    buffer_de_sonido b = BUFFER_DE_SONIDO;
    if (salida_propia_pedida())
        b = {BLOQUES_EN_COLA + 1, FRAMES_POR_BLOQUE};
    if (const char *pedido = std::getenv("TRASTES_BUFFER"))
        std::sscanf(pedido, "%dx%d", &b.periodos, &b.frames);
    return b;
}

namespace {

// The clicks the player has played, timed as the calibration screen times
// them: by the player's own message hook, as it plays each one.
std::vector<double> *clicks_tocados = nullptr;

void al_tocar_un_click(int mensaje, int nota, int fuerza)
{
    // clicks_tocados is null outside tocar_metronomo, so messages played at other times are
    // ignored.
    if (clicks_tocados && es_un_click(mensaje, nota, fuerza))
        clicks_tocados->push_back(segundos());
}

}  // namespace

std::vector<double> tocar_metronomo()
{
    std::vector<double> tocados;
    tocados.reserve(METRONOMO_CLICKS);
    clicks_tocados = &tocados;
    midi_msg_callback = al_tocar_un_click;
    play_midi(metronomo(), 0);
    const double limite = segundos() + 15;
    // The wait ends when midi_pos goes negative at the song's end, or at the 15 s limit.
    while (midi_pos >= 0 && segundos() < limite)
        rest(10);
    stop_midi();
    // The hook is cleared before tocados goes out of scope.
    midi_msg_callback = nullptr;
    clicks_tocados = nullptr;
    return tocados;
}

std::vector<double> retrasos_de_los_clicks(const std::vector<double> &tocados,
                                           const std::vector<double> &oidos,
                                           double hasta)
{
    std::vector<double> retrasos;
    for (double t : tocados) {
        // oidos must be sorted ascending: lower_bound finds the first onset at or after the click.
        // A click at 1.000 with onsets at 0.990 and 1.012 and hasta 0.05 gives 12 ms.
        const auto o = std::lower_bound(oidos.begin(), oidos.end(), t);
        if (o != oidos.end() && *o - t < hasta)
            retrasos.push_back(1000 * (*o - t));
    }
    return retrasos;
}

double carga()
{
    double uno = 0;
    // The first field of /proc/loadavg; 0 when it cannot be read.
    std::ifstream("/proc/loadavg") >> uno;
    return uno;
}

std::vector<double> arranques(const sonido_oido &s, int bloque)
{
    constexpr int VENTANA = 88;  // 2 ms of frames
    std::vector<double> energia;
    for (size_t i = 0; i + VENTANA <= s.muestras.size(); i += VENTANA) {
        double suma = 0;
        for (size_t j = i; j < i + VENTANA; ++j)
            suma += double(s.muestras[j]) * s.muestras[j];
        // The RMS of each window.
        energia.push_back(std::sqrt(suma / VENTANA));
    }
    const double pico = energia.empty() ? 0 : *std::max_element(energia.begin(), energia.end());
    // An overdriven guitar's attack swells for some 40 ms, rising again and
    // again above what came before it: after an onset, none for 70 ms (the
    // fastest lead notes are 100 ms apart).
    constexpr size_t SORDO = 35;
    std::vector<double> tiempos;
    size_t ultimo = 0;
    // Starts at window 10, so ten earlier windows (20 ms) are there to compare with.
    for (size_t k = 10; k < energia.size(); ++k) {
        const double antes =
            *std::min_element(energia.begin() + long(k - 10), energia.begin() + long(k));
        // An onset window is above 8% of the loudest window, above 2.5 times the quietest of the
        // previous ten plus 1% of the peak, and more than SORDO windows after the last onset.
        if (energia[k] > 0.08 * pico && energia[k] > 2.5 * antes + 0.01 * pico &&
            (tiempos.empty() || k - ultimo > SORDO)) {
            // The block that holds the end of the window the attack was found in.
            size_t frame = k * VENTANA;
            const long juego = bloque > 0 ? s.frame_del_juego(frame + VENTANA - 1) : -1;
            if (juego >= 0)
                frame = frame + VENTANA - 1 - size_t(juego % bloque);
            tiempos.push_back(s.tiempo_de(frame));
            ultimo = k;
        }
    }
    return tiempos;
}

silencios silencios_dentro(const std::vector<int16_t> &muestras, long minimo)
{
    silencios r;
    const auto primero =
        std::find_if(muestras.begin(), muestras.end(), [](int16_t m) { return m != 0; });
    const auto ultimo =
        std::find_if(muestras.rbegin(), muestras.rend(), [](int16_t m) { return m != 0; });
    // All-zero input has no gaps.
    if (primero == muestras.end())
        return r;
    long corrida = 0;
    // Only runs between the first and last non-zero samples are counted; leading and trailing
    // silence never are.
    for (auto m = primero; m != ultimo.base(); ++m) {
        if (*m == 0) {
            ++corrida;
            continue;
        }
        if (corrida >= minimo) {
            ++r.huecos;
            r.frames += corrida;
        }
        corrida = 0;
    }
    return r;
}

double fuerza_de_tono(const sonido_oido &s, double hercios, double desde, double hasta)
{
    double re = 0, im = 0;
    long n = 0;
    for (size_t i = 0; i < s.muestras.size(); ++i) {
        const double t = s.tiempo_de(i);
        if (t < desde || t >= hasta)
            continue;
        re += s.muestras[i] * std::cos(2 * M_PI * hercios * t);
        im += s.muestras[i] * std::sin(2 * M_PI * hercios * t);
        ++n;
    }
    // Dividing by the sample count keeps the figure independent of the span; an empty span gives
    // 0.
    return n > 0 ? std::hypot(re, im) / double(n) : 0.0;
}

std::vector<double> afinar_arranques(const sonido_oido &s, std::vector<double> arranques)
{
    // The search spans 4 ms before each onset to 5 ms after it.
    constexpr long ANTES = 88 * 2, DESPUES = 220;
    const long n = long(s.muestras.size());
    for (double &t : arranques) {
        const long f = std::lround((t - s.inicio) * FRAMES_POR_SEGUNDO);
        const long desde = std::max(0L, f - ANTES), hasta = std::min(n, f + DESPUES);
        int pico = 0;
        // The peak is taken only from the onset frame on.
        for (long i = f; i < hasta; ++i)
            pico = std::max(pico, std::abs(int(s.muestras[size_t(i)])));
        for (long i = desde; i < hasta; ++i)
            if (std::abs(int(s.muestras[size_t(i)])) * 5 > pico) {
                t = s.tiempo_de(size_t(i));
                break;
            }
    }
    return arranques;
}
