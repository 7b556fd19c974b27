// The sound path measured from outside, through the paced test card: how
// long after the MIDI player a click is heard, how evenly the calibration's
// clicks are heard, and what the songs sound like (peak, clipping, energy
// above 16 kHz), with the game's own output and FluidSynth, or with the
// library's driver and synthesiser.
//
//   trastes-medir-salida [--biblioteca] [--primer-plano] [SECONDS]
//
// Run from the data tree (docs/performance.md); each built-in song plays
// SECONDS (20) from its start.
#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datos/tabla_de_canciones.h"
#include "oido.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"
#include "sonido/salida_propia.h"
#include "sonido/sintetizador.h"
#include "tarjeta_pautada.h"
#include "reloj/tiempo.h"

namespace {

struct resumen {
    double mediana = 0, minimo = 0, maximo = 0, desviacion = 0;
};

resumen resumir(std::vector<double> v)
{
    resumen r;
    if (v.empty())
        return r;
    std::sort(v.begin(), v.end());
    r.mediana = v[v.size() / 2];
    r.minimo = v.front();
    r.maximo = v.back();
    double media = 0;
    for (double x : v)
        media += x / double(v.size());
    for (double x : v)
        r.desviacion += (x - media) * (x - media) / double(v.size());
    r.desviacion = std::sqrt(r.desviacion);
    return r;
}

void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t largo = 2; largo <= n; largo <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(largo));
        for (size_t i = 0; i < n; i += largo) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < largo / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + largo / 2] * wk;
                a[i + k] = u + v;
                a[i + k + largo / 2] = u - v;
            }
        }
    }
}

// Mean power above `desde` Hz, in dB of a full-scale sine's, over Hann windows.
double energia_sobre(const std::vector<int16_t> &m, double desde)
{
    constexpr size_t N = 4096;
    double suma = 0;
    long ventanas = 0;
    std::vector<std::complex<double>> a(N);
    for (size_t i = 0; i + N <= m.size(); i += N, ++ventanas) {
        for (size_t k = 0; k < N; ++k)
            a[k] = m[i + k] / 32768.0 * 0.5 * (1 - std::cos(2 * M_PI * double(k) / N));
        fft(a);
        for (size_t k = size_t(desde * N / FRAMES_POR_SEGUNDO); k < N / 2; ++k)
            suma += std::norm(a[k]) * 2 / (N * N * 0.375 / 2);
    }
    return 10 * std::log10(std::max(suma / std::max(1L, ventanas), 1e-20));
}

}  // namespace

int main(int argc, char **argv)
{
    bool biblioteca = false, primer_plano = false;
    double segundos_por_cancion = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--biblioteca") == 0)
            biblioteca = true;
        else if (std::strcmp(argv[i], "--primer-plano") == 0)
            primer_plano = true;
        else
            segundos_por_cancion = std::atof(argv[i]);
    }
    const buffer_de_sonido b =
        biblioteca ? BUFFER_DE_SONIDO : buffer_de_sonido{BLOQUES_EN_COLA + 1, FRAMES_POR_BLOQUE};
    const std::string carpeta = std::filesystem::temp_directory_path() / "trastes-medir-salida/";
    std::filesystem::create_directories(carpeta);
    // On a machine loaded by others, as the sound tests run (oido.h).
    if (primer_plano)
        como_juego_en_primer_plano();
    // The card's pipe is given two pages at least: with one, the writes
    // of a whole buffer at a time leave it short whenever the writer is
    // woken late, and the card fills in silence the game never left.
    tarjeta_pautada tarjeta(carpeta, std::max(b.periodos * b.frames, 1024));
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + tarjeta.config_alsa()).c_str(), 1);
    if (allegro_init() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    static std::string ajustes;
    ajustes = ajustes_de_sonido("./patches.dat", tarjeta_pautada::PCM, b);
    override_config_data(ajustes.data(), int(ajustes.size()));
    if (!biblioteca)
        registrar_salida_propia();
    if (install_sound(DIGI_AUTODETECT, biblioteca ? MIDI_DIGMID : MIDI_AUTODETECT, nullptr) != 0) {
        std::fprintf(stderr, "no sound: %s\n", allegro_error);
        return 1;
    }
    if (sintetizador_propio())
        esperar_al_soundfont();
    std::printf("%s, %s; card pipe %.1f ms\n", digi_driver->ascii_name, midi_driver->ascii_name,
                tarjeta.ms_de_tuberia());

    // The calibration's clicks.
    rest(500);
    long desde = tarjeta.frames();
    const std::vector<double> clicks = tocar_metronomo();
    rest(400);
    const sonido_oido o = tarjeta.desde(desde);
    const std::vector<double> oidos = afinar_arranques(o, arranques(o, 0));
    const resumen r = resumir(retrasos_de_los_clicks(clicks, oidos, 0.3));
    std::vector<double> intervalos;
    for (size_t i = 0; i + 1 < clicks.size(); ++i) {
        const auto o = std::lower_bound(oidos.begin(), oidos.end(), clicks[i]);
        const auto p = std::lower_bound(oidos.begin(), oidos.end(), clicks[i + 1]);
        if (o != oidos.end() && p != oidos.end() && o != p)
            intervalos.push_back(1000 * (*p - *o));
    }
    const resumen ri = resumir(intervalos);
    std::printf("clicks: heard %.1f ms after the player (%.1f to %.1f); intervals %.1f ms, "
                "spread %.2f ms (%.1f to %.1f); the output says %d ms; load %.1f\n",
                r.mediana, r.minimo, r.maximo, ri.mediana, ri.desviacion, ri.minimo, ri.maximo,
                retraso_de_salida(), carga());
    // The same onsets on the game's own output's line, by the output frame
    // each is on: what a card would play, without the silence the paced
    // card filled in.
    if (salida_propia_activa()) {
        std::vector<double> en_la_linea;
        for (double t : oidos)
            if (const long f = o.frame_del_juego(size_t(std::lround((t - o.inicio) * FRAMES_POR_SEGUNDO)));
                f >= 0)
                en_la_linea.push_back(momento_del_frame(f));
        std::vector<double> de_la_linea;
        for (size_t i = 0; i + 1 < en_la_linea.size(); ++i)
            de_la_linea.push_back(1000 * (en_la_linea[i + 1] - en_la_linea[i]));
        const resumen rl = resumir(de_la_linea);
        std::printf("clicks on the output's line: intervals %.2f ms, spread %.2f ms (%.2f to "
                    "%.2f), of %zu onsets; %ld underruns\n",
                    rl.mediana, rl.desviacion, rl.minimo, rl.maximo, en_la_linea.size(),
                    vaciados_de_la_salida());
    }

    // The songs.
    for (int c = 0; c < CANCIONES_EN_LISTA; ++c) {
        MIDI *musica = load_midi(CANCIONES[c].musica);
        if (!musica)
            continue;
        desde = tarjeta.frames();
        tocar_midi(musica, 0);
        rest(unsigned(segundos_por_cancion * 1000));
        const sonido_oido s = tarjeta.desde(desde);
        parar_midi();
        destroy_midi(musica);
        int pico = 0;
        long recortes = 0;
        for (int16_t m : s.muestras) {
            pico = std::max(pico, std::abs(int(m)));
            recortes += m <= -32767 || m >= 32767;
        }
        std::printf("%s: peak %.1f dBFS, %ld clipped; above 16 kHz %.1f dB, all %.1f dB; "
                    "%ld frames filled (%ld while the card stood still)\n",
                    CANCIONES[c].nombre, 20 * std::log10(std::max(pico, 1) / 32768.0), recortes,
                    energia_sobre(s.muestras, 16000), energia_sobre(s.muestras, 0), s.rellenos, s.rellenos_parada);
    }
    remove_sound();
    return 0;
}
