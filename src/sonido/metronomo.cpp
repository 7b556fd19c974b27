// The calibration metronome (metronomo.h).
#include "sonido/metronomo.h"

#include <vector>

namespace {

constexpr int DIVISION = 96;  // MIDI ticks per beat
constexpr int FUERZA = 110;
constexpr int MICROSEGUNDOS_POR_BEAT = 60000000 / METRONOMO_POR_MINUTO;

// Delta times below 128 ticks fit one byte.
static_assert(DIVISION / 2 < 128);

std::vector<unsigned char> pista()
{
    const unsigned char nota = 0x90 | METRONOMO_CANAL;
    std::vector<unsigned char> p = {
        0x00,
        0xFF,
        0x51,
        0x03,
        (unsigned char)(MICROSEGUNDOS_POR_BEAT >> 16),
        (unsigned char)(MICROSEGUNDOS_POR_BEAT >> 8),
        (unsigned char)MICROSEGUNDOS_POR_BEAT,
    };
    // The silent beat: a note of velocity 0 half-way through it and at its end.
    for (int i = 1; i < METRONOMO_PRIMER_BEAT; ++i)
        p.insert(p.end(),
                 {DIVISION / 2, nota, METRONOMO_CLICK, 0, DIVISION / 2, nota, METRONOMO_CLICK, 0});
    // Each click is followed by the delta to the next event; the last one's
    // leads to the end of the track, half a beat after its release.
    p.push_back(0x00);
    for (int n = 0; n < METRONOMO_CLICKS; ++n)
        p.insert(p.end(), {nota, METRONOMO_CLICK, FUERZA, DIVISION / 2, nota, METRONOMO_CLICK, 0,
                           DIVISION / 2});
    p.insert(p.end(), {0xFF, 0x2F, 0x00});
    return p;
}

}  // namespace

bool es_un_click(int mensaje, int nota, int fuerza)
{
    return mensaje == (0x90 | METRONOMO_CANAL) && nota == METRONOMO_CLICK && fuerza > 0;
}

MIDI *metronomo()
{
    static std::vector<unsigned char> datos = pista();
    static MIDI tono = [] {
        MIDI m{};
        m.divisions = DIVISION;
        m.track[0].data = datos.data();
        m.track[0].len = int(datos.size());
        return m;
    }();
    return &tono;
}
