// The practice's stretcher (SoundTouch, sonido/estirador.h) against Rubber
// Band's, on the first 30 s of a song of Debian's pack (song.ogg of "Chaos
// God", package fretsonfire-songs-muldjord) and on sound made here, at
// 50 % and 70 %:
//  - processor time per second of slowed sound (its share of a core);
//  - a 440 Hz sine at 50 %: the strongest pitch, and the energy away from
//    it (20 Hz to 8 kHz, beyond 20 Hz of it) against the energy at it;
//  - 10 ms tones at known frames at 50 %: where each onset comes out, its
//    frame × speed less its own, in ms of the song (SoundTouch's as the game
//    uses it, with the lead's channels; Rubber Band's less its first tone's,
//    its delay, which a clock could take off).
// Built only where librubberband-dev is installed; the game never links it.
//   ./build/trastes-estirar-bench [song.ogg]
#include <rubberband/RubberBandStretcher.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "sonido/estirador.h"

namespace {

// Every sound here, read or made, is taken to be at this rate: leer does not resample, and every
// frame count and Hz figure below divides by it.
constexpr int FRECUENCIA = 44100;
// Frames handed to a stretcher per call, for both libraries alike.
constexpr long BLOQUE = 1024;
constexpr double PI = 3.14159265358979323846;
using sonido = std::vector<float>;  // interleaved stereo
using estirar = std::function<sonido(const sonido &, double)>;

// Processor time of the whole process, in seconds; main takes the difference around one stretch.
double cpu()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Decodes at most about `frames` stereo frames into interleaved floats, taking the first and last
// channel, so a mono file gives its one channel twice. It can run up to one read past `frames`. An
// unopenable file gives an empty result, which main treats as failure.
sonido leer(const std::string &ruta, long frames)
{
    sonido r;
    FILE *f = std::fopen(ruta.c_str(), "rb");
    OggVorbis_File vf;
    if (!f || ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0)
        return r;
    const int canales = ov_info(&vf, -1)->channels;
    while (long(r.size()) < 2 * frames) {
        float **pcm = nullptr;
        int seccion = 0;
        // The count is frames per channel; 0 at the end and a negative error both stop the read.
        const long n = ov_read_float(&vf, &pcm, 4096, &seccion);
        if (n <= 0)
            break;
        for (long i = 0; i < n; ++i) {
            r.push_back(pcm[0][i]);
            r.push_back(pcm[canales - 1][i]);
        }
    }
    ov_clear(&vf);
    return r;
}

// As the stream uses it: the lead apart (here the same sound), four channels.
sonido con_soundtouch(const sonido &entrada, double velocidad)
{
    estirador e(FRECUENCIA, 4, velocidad);
    const long frames = long(entrada.size()) / 2;
    // cuatro holds one input block of four channels; trozo holds up to 2048 output frames of four
    // channels.
    sonido salida, cuatro(4 * BLOQUE), trozo(4 * 2048);
    // Pulls output until sacar yields nothing, keeping only channels 0 and 1 of each four-channel
    // frame.
    auto sacar = [&] {
        while (const long n = e.sacar(trozo.data(), 2048))
            for (long f = 0; f < n; ++f)
                for (int c = 0; c < 2; ++c)
                    salida.push_back(trozo[size_t(4 * f + c)]);
    };
    // The last block may be short: 30 s is 1,323,000 frames, so after 1291 full blocks the last
    // holds 1016.
    for (long f = 0; f < frames; f += BLOQUE) {
        const long n = std::min(BLOQUE, frames - f);
        for (long k = 0; k < n; ++k)
            for (int c = 0; c < 4; ++c)
                cuatro[size_t(4 * k + c)] = entrada[size_t(2 * (f + k) + c % 2)];
        e.poner(cuatro.data(), n);
        sacar();
    }
    // A last sacar after terminar drains any output the stretcher still yields.
    e.terminar();
    sacar();
    return salida;
}

sonido con_rubberband(const sonido &entrada, double velocidad, int motor)
{
    using RB = RubberBand::RubberBandStretcher;
    // The time ratio is the inverse of the speed, so 0.5 gives a ratio of 2 and twice the length;
    // a pitch scale of 1.0 keeps the pitch. With no threading, all the work is in this process's
    // time.
    RB r(FRECUENCIA, 2, RB::OptionProcessRealTime | RB::OptionThreadingNever | motor,
         1.0 / velocidad, 1.0);
    const long frames = long(entrada.size()) / 2;
    std::vector<float> izq(BLOQUE), der(BLOQUE), oi(8192), od(8192);
    sonido salida;
    for (long f = 0; f < frames; f += BLOQUE) {
        const long n = std::min(BLOQUE, frames - f);
        for (long k = 0; k < n; ++k) {
            izq[size_t(k)] = entrada[size_t(2 * (f + k))];
            der[size_t(k)] = entrada[size_t(2 * (f + k) + 1)];
        }
        const float *dentro[2] = {izq.data(), der.data()};
        // The last block is flagged final so the stretcher can finish its output.
        r.process(dentro, size_t(n), f + n >= frames);
        // Drains in pieces no larger than oi and od, 8192 frames.
        for (int hay; (hay = r.available()) > 0;) {
            float *fuera[2] = {oi.data(), od.data()};
            const size_t m = r.retrieve(fuera, size_t(std::min(hay, 8192)));
            for (size_t k = 0; k < m; ++k) {
                salida.push_back(oi[k]);
                salida.push_back(od[k]);
            }
        }
    }
    return salida;
}

// Squared magnitude of the left channel's correlation with one frequency over [desde, hasta); it
// is not normalised, so only ratios between calls mean anything.
double energia(const sonido &s, long desde, long hasta, double hercios)
{
    std::complex<double> suma = 0;
    for (long f = desde; f < hasta; ++f)
        suma += double(s[size_t(2 * f)]) * std::polar(1.0, -2 * PI * hercios * double(f) / FRECUENCIA);
    return std::norm(suma);
}

// An onset is a frame whose left sample reaches a quarter of the peak after more than a tenth of a
// second (4410 frames) without one, so each 10 ms tone counts once. ultimo starts a second back so
// the first loud frame counts.
std::vector<long> comienzos(const sonido &s)
{
    float pico = 0;
    for (size_t i = 0; i < s.size(); i += 2)
        pico = std::max(pico, std::fabs(s[i]));
    std::vector<long> r;
    long ultimo = -FRECUENCIA;
    for (long f = 0; f < long(s.size()) / 2; ++f) {
        if (std::fabs(s[size_t(2 * f)]) * 4 < pico)
            continue;
        if (f - ultimo > FRECUENCIA / 10)
            r.push_back(f);
        ultimo = f;
    }
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string cancion =
        argc > 1 ? argv[1] : "/usr/share/games/fretsonfire/data/songs/muldjord/chaos_god/song.ogg";
    const sonido musica = leer(cancion, 30L * FRECUENCIA);
    if (musica.empty()) {
        std::fprintf(stderr, "%s cannot be read: install fretsonfire-songs-muldjord\n", cancion.c_str());
        return 1;
    }
    // Four seconds of stereo; i / 2 is the frame, so both channels hold the same sample.
    sonido seno(2 * 4 * FRECUENCIA);
    for (size_t i = 0; i < seno.size(); ++i)
        seno[i] = float(0.5 * std::sin(2 * PI * 440 * double(i / 2) / FRECUENCIA));
    sonido tonos(2 * 12 * FRECUENCIA, 0.0f);
    std::vector<long> frames;
    // Steps are half a second plus 37 plus 113 per (f % 7), so onsets fall off any regular grid:
    // 22050 steps to 44137, and 44137 % 7 = 2 steps to 66450. Each tone is 441 frames of 1 kHz,
    // and all end before the 12 s buffer.
    for (long f = FRECUENCIA / 2; f < 11 * FRECUENCIA; f += FRECUENCIA / 2 + 37 + (f % 7) * 113) {
        frames.push_back(f);
        for (long k = 0; k < FRECUENCIA / 100; ++k)
            tonos[size_t(2 * (f + k))] = tonos[size_t(2 * (f + k) + 1)] =
                float(0.5 * std::sin(2 * PI * 1000 * double(k) / FRECUENCIA));
    }
    using RB = RubberBand::RubberBandStretcher;
    const struct {
        const char *nombre;
        estirar f;
        bool con_retraso;
    } estiradores[] = {
        {"SoundTouch, as the game uses it", con_soundtouch, false},
        {"Rubber Band R2 (faster)",
         [](const sonido &s, double v) { return con_rubberband(s, v, RB::OptionEngineFaster); }, true},
        {"Rubber Band R3 (finer)",
         [](const sonido &s, double v) { return con_rubberband(s, v, RB::OptionEngineFiner); }, true},
    };
    for (const auto &e : estiradores) {
        std::printf("%s\n", e.nombre);
        // Share of a core is processor time over output time: 0.3 s for 60 s of output is 0.5 %.
        for (const double v : {0.5, 0.7}) {
            const double antes = cpu();
            const sonido s = e.f(musica, v);
            const double tiempo = cpu() - antes, oidos = double(s.size()) / 2 / FRECUENCIA;
            std::printf("  %.0f %%: %.1f ms of processor a second of slowed sound (%.2f %% of a core)\n",
                        100 * v, 1000 * tiempo / oidos, 100 * tiempo / oidos);
        }
        const sonido s = e.f(seno, 0.5);
        // Seconds 1 to 3 of the output, leaving out its start.
        const long desde = FRECUENCIA, hasta = 3 * FRECUENCIA;
        double mejor = 0, fundamental = 0;
        // The strongest frequency found in 0.05 Hz steps near 440.
        for (double h = 420; h <= 460; h += 0.05)
            if (const double p = energia(s, desde, hasta, h); p > mejor) {
                mejor = p;
                fundamental = h;
            }
        double dentro = 0, total = 0;
        // Energy in 2 Hz steps; what lies within 20 Hz of the strongest pitch counts as at it, and
        // the dB printed is the rest against it, lower being purer.
        for (double h = 20; h < 8000; h += 2) {
            const double p = energia(s, desde, hasta, h);
            total += p;
            if (std::fabs(h - fundamental) < 20)
                dentro += p;
        }
        std::printf("  sine of 440 Hz at 50 %%: %.2f Hz, %.1f dB away from it\n", fundamental,
                    10 * std::log10((total - dentro) / dentro));
        const std::vector<long> oidos = comienzos(e.f(tonos, 0.5));
        // Without one onset for each tone, onsets cannot be paired with tones.
        if (oidos.size() != frames.size()) {
            std::printf("  tones at 50 %%: %zu onsets of %zu\n", oidos.size(), frames.size());
            continue;
        }
        // At 50 % an output frame times 0.5 is its place in the input: an onset at output frame
        // 44100 maps to 22050, the first tone, giving 0 ms.
        const double retraso = e.con_retraso ? double(oidos[0]) * 0.5 - double(frames[0]) : 0;
        double menor = 1e9, mayor = -1e9;
        for (size_t k = 0; k < frames.size(); ++k) {
            const double ms = 1000 * (double(oidos[k]) * 0.5 - double(frames[k]) - retraso) / FRECUENCIA;
            menor = std::min(menor, ms);
            mayor = std::max(mayor, ms);
        }
        std::printf("  tones at 50 %%: onsets %.1f to %.1f ms of the song from frame x speed%s\n",
                    menor, mayor, e.con_retraso ? " (less its delay)" : "");
    }
    return 0;
}
