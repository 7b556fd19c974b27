// The stretcher a practice slows a song's recordings with: the pitch kept,
// the length the speed's, every onset where the clock puts it (frame × speed)
// within the pieces' placing, and the lead's channels cut in step with the
// rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "sonido/estirador.h"

namespace {

constexpr int FRECUENCIA = 44100;
constexpr double PI = 3.14159265358979323846;

// `frames` frames of `canales` channels through the stretcher a block at a
// time, as the stream gives them, to the end.
std::vector<float> estirar(const std::vector<float> &entrada, int canales, double velocidad)
{
    estirador e(FRECUENCIA, canales, velocidad);
    constexpr long BLOQUE = 1024;
    const long frames = long(entrada.size()) / canales;
    std::vector<float> salida, trozo(size_t(canales) * 2048);
    auto sacar = [&] {
        while (long n = e.sacar(trozo.data(), 2048))
            salida.insert(salida.end(), trozo.begin(), trozo.begin() + n * canales);
    };
    for (long f = 0; f < frames; f += BLOQUE) {
        e.poner(entrada.data() + f * canales, std::min(BLOQUE, frames - f));
        sacar();
    }
    e.terminar();
    sacar();
    return salida;
}

// The strength of a pitch in channel `canal` between two frames.
double fuerza(const std::vector<float> &s, int canales, int canal, long desde, long hasta,
              double hercios)
{
    std::complex<double> suma = 0;
    for (long f = desde; f < hasta; ++f)
        suma += double(s[size_t(f * canales + canal)]) *
                std::polar(1.0, -2 * PI * hercios * double(f) / FRECUENCIA);
    return std::abs(suma) / double(hasta - desde);
}

// Frames of channel `canal` where a tone starts: louder than a quarter of
// the loudest after at least 100 ms below that.
std::vector<long> comienzos(const std::vector<float> &s, int canales, int canal)
{
    float pico = 0;
    for (size_t i = size_t(canal); i < s.size(); i += size_t(canales))
        pico = std::max(pico, std::fabs(s[i]));
    std::vector<long> r;
    long ultimo = -FRECUENCIA;
    for (long f = 0; f < long(s.size()) / canales; ++f) {
        if (std::fabs(s[size_t(f * canales + canal)]) * 4 < pico)
            continue;
        if (f - ultimo > FRECUENCIA / 10)
            r.push_back(f);
        ultimo = f;
    }
    return r;
}

// Bursts of 10 ms of `hercios` at `frames` into channels `desde`, `desde` + 1.
void tonos(std::vector<float> &s, int canales, int desde, const std::vector<long> &frames,
           double hercios)
{
    for (long f : frames)
        for (long k = 0; k < FRECUENCIA / 100; ++k)
            for (int c = desde; c < desde + 2; ++c)
                s[size_t((f + k) * canales + c)] = float(0.5 * std::sin(2 * PI * hercios * double(k) / FRECUENCIA));
}

TEST(Estirador, ASineAtHalfSpeedKeepsItsPitchAndLastsTwiceAsLong)
{
    constexpr long FRAMES = 4 * FRECUENCIA;
    std::vector<float> seno(2 * FRAMES);
    for (long f = 0; f < FRAMES; ++f)
        seno[size_t(2 * f)] = seno[size_t(2 * f + 1)] = float(0.5 * std::sin(2 * PI * 440 * double(f) / FRECUENCIA));
    const std::vector<float> s = estirar(seno, 2, 0.5);
    EXPECT_NEAR(double(s.size()) / 2, 2.0 * FRAMES, 2) << "frames out";
    // The strongest pitch from 380 to 500 Hz over two seconds mid-way.
    double mejor = 0, fundamental = 0;
    for (double h = 380; h <= 500; h += 0.5) {
        const double f = fuerza(s, 2, 0, 3 * FRECUENCIA, 5 * FRECUENCIA, h);
        if (f > mejor) {
            mejor = f;
            fundamental = h;
        }
    }
    std::printf("fundamental %.1f Hz, strength %.3f of the input's 0.25\n", fundamental, mejor);
    EXPECT_NEAR(fundamental, 440, 4.4);
    EXPECT_GT(mejor, 0.2);
    EXPECT_NEAR(fuerza(s, 2, 1, 3 * FRECUENCIA, 5 * FRECUENCIA, 440), mejor, 0.01) << "right side";
}

// At every practice speed, a tone's onset comes out at the frame whose
// frame × speed is its own: on average within 2 ms of the song, each within
// half the stretcher's search for where a piece matches best (7.5 ms); the
// lead's bursts, in channels of their own, at the same frame as the rest's.
TEST(Estirador, EveryOnsetComesOutWhereFrameTimesSpeedSaysAndTheLeadInStep)
{
    constexpr long FRAMES = 12 * FRECUENCIA;
    std::vector<long> frames;
    for (long f = FRECUENCIA / 2; f < FRAMES - FRECUENCIA; f += FRECUENCIA / 2 + 37 + (f % 7) * 113)
        frames.push_back(f);
    std::vector<float> cuatro(size_t(4 * FRAMES), 0.0f);
    tonos(cuatro, 4, 0, frames, 1000);
    tonos(cuatro, 4, 2, frames, 2500);
    for (const double velocidad : {0.5, 0.6, 0.7, 0.8, 0.9}) {
        SCOPED_TRACE(velocidad);
        const std::vector<float> s = estirar(cuatro, 4, velocidad);
        EXPECT_NEAR(double(s.size()) / 4, FRAMES / velocidad, 2) << "frames out";
        const std::vector<long> resto = comienzos(s, 4, 0), principal = comienzos(s, 4, 2);
        ASSERT_EQ(resto.size(), frames.size());
        ASSERT_EQ(principal.size(), frames.size());
        double menor = 1e9, mayor = -1e9, suma = 0;
        for (size_t k = 0; k < frames.size(); ++k) {
            const double ms = 1000.0 * (double(resto[k]) * velocidad - double(frames[k])) / FRECUENCIA;
            menor = std::min(menor, ms);
            mayor = std::max(mayor, ms);
            suma += ms;
            EXPECT_NEAR(ms, 0, 7.5) << "tone " << k;
            EXPECT_NEAR(principal[k], resto[k], FRECUENCIA / 1000) << "lead's tone " << k;
        }
        const double media = suma / double(frames.size());
        std::printf("at %.0f %%: onsets %.1f to %.1f ms of the song from frame x speed, %.1f on "
                    "average\n", 100 * velocidad, menor, mayor, media);
        EXPECT_NEAR(media, 0, 2.0);
    }
}

}  // namespace
