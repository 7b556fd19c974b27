// A song's recordings slowed for practice with their pitch kept: SoundTouch's
// time-domain stretch (overlapping pieces of the sound, each placed where it
// matches the one before best). Chosen over Rubber Band's phase vocoder for
// its cost: a fifth of Rubber Band's faster engine, a tenth of its finer one,
// which alone would take more than a practice may (docs/performance.md,
// "A practice of a song's own recordings").
//
// Its output keeps the input's time: frame k of what it gives holds the
// sound of input frame k × velocidad, so the clock of a slowed stream is its
// frames heard times the speed. (The library skips the start of its input;
// a silence as long leads the output to make up for it.) A sound's onset is
// placed within a few milliseconds of that, as the pieces fall.
#pragma once

#include <memory>

namespace soundtouch {
class SoundTouch;
}

class estirador {
public:
    // `canales` channels of interleaved float frames at `frecuencia` Hz,
    // played at `velocidad` times their speed (0.5: half as fast).
    estirador(int frecuencia, int canales, double velocidad);
    ~estirador();
    estirador(const estirador &) = delete;
    estirador &operator=(const estirador &) = delete;

    int canales() const { return canales_; }
    // Frames of input, in order.
    void poner(const float *frames, long n);
    // The input has ended: the rest of what it holds comes out, up to the
    // input's length at the speed.
    void terminar();
    bool terminado() const { return tope >= 0; }
    // Frames ready to be taken.
    long listos() const;
    // Up to `n` frames into `destino`; the frames given. Once terminado and
    // all given, 0.
    long sacar(float *destino, long n);

private:
    std::unique_ptr<soundtouch::SoundTouch> st;
    int canales_;
    double velocidad;
    long silencio;  // frames of the leading silence still to give
    long entrados = 0, dados = 0;
    long tope = -1;  // frames in all, once the input has ended
};
