// Slowing a song's recordings with their pitch kept (estirador.h).
#include "sonido/estirador.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace {

// The pieces' length, how far each is moved to match the one before, and
// how long two overlap, in ms. Shorter than the library's own choice at a
// half (some 80 ms pieces), so that an onset is heard within ±7.5 ms of
// where the clock puts it rather than ±19 ms; the pieces still span three
// periods of a guitar's low E, whose tone keeps as clean as with the
// library's choice.
constexpr int MS_DE_PIEZA = 40;
constexpr int MS_DE_BUSQUEDA = 15;
constexpr int MS_DE_SOLAPE = 8;
// With those, at speed v the output's sound runs (1 - v) × this far into the
// input ahead of frame × v (measured from 50 % to 90 %: 27.6 to 29.4 ms,
// 24 ms at 90 %, tones' onsets through it).
constexpr double SEGUNDOS_SALTADOS = 0.028;

}  // namespace

estirador::estirador(int frecuencia, int canales, double velocidad_)
    : st(std::make_unique<soundtouch::SoundTouch>()), canales_(canales), velocidad(velocidad_)
{
    st->setSampleRate(unsigned(frecuencia));
    st->setChannels(unsigned(canales));
    st->setTempo(velocidad);
    st->setSetting(SETTING_SEQUENCE_MS, MS_DE_PIEZA);
    st->setSetting(SETTING_SEEKWINDOW_MS, MS_DE_BUSQUEDA);
    st->setSetting(SETTING_OVERLAP_MS, MS_DE_SOLAPE);
    silencio = std::lround((1 - velocidad) / velocidad * SEGUNDOS_SALTADOS * frecuencia);
}

estirador::~estirador() = default;

void estirador::poner(const float *frames, long n)
{
    if (n <= 0 || terminado())
        return;
    st->putSamples(frames, unsigned(n));
    entrados += n;
}

void estirador::terminar()
{
    if (terminado())
        return;
    st->flush();
    tope = std::lround(double(entrados) / velocidad);
}

long estirador::listos() const
{
    const long hay = silencio + long(st->numSamples());
    return tope < 0 ? hay : std::min(hay, tope - dados);
}

long estirador::sacar(float *destino, long n)
{
    n = std::min(n, listos());
    const long callados = std::min(n, silencio);
    std::fill(destino, destino + callados * canales_, 0.0f);
    silencio -= callados;
    long hechos = callados;
    if (hechos < n)
        hechos += long(st->receiveSamples(destino + hechos * canales_, unsigned(n - hechos)));
    dados += hechos;
    return hechos;
}
