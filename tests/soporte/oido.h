// Reading what a card played: where notes begin, and where the sound stops
// inside the music.
#pragma once

#include <cstdint>
#include <vector>

#include "arranque/arranque.h"
#include "sonido/salida.h"
#include "tarjeta_pautada.h"

// The sound settings a test measures: the game's own, or those that
// TRASTES_BUFFER=PxF (periods x frames) asks for, for docs/performance.md.
// With TRASTES_SALIDA=propia, the game's own output (its queue and blocks)
// with FluidSynth is measured instead.
buffer_de_sonido buffer_medido();
bool salida_propia_pedida();

// Plays the calibration metronome and returns the moments (steady-clock
// seconds) the MIDI player reached each click; fewer when it did not play
// through within 15 s.
std::vector<double> tocar_metronomo();

// Each click's delay in ms, from the moment it was played to the first
// onset heard less than `hasta` seconds after it; clicks not heard give none.
std::vector<double> retrasos_de_los_clicks(const std::vector<double> &tocados,
                                           const std::vector<double> &oidos,
                                           double hasta);

// The machine's load average over the last minute, reported with figures.
double carga();

// Card seconds where the sound's energy jumps: a new note. Louder than
// anything in the 20 ms before by a clear margin, and not in the tail of
// the previous onset. The synthesiser starts a note only at the start of
// one of its blocks of `bloque` frames (one period of the card's buffer):
// when the card knows which of the game's frames it played, each onset is
// the start of the block in which its attack is found, not the moment the
// attack has grown loud enough to be told from what came before.
std::vector<double> arranques(const sonido_oido &s, int bloque = 0);

// The onsets of arranques, found in 2 ms windows, each taken to the first
// frame near it louder than a fifth of the 5 ms that follow.
std::vector<double> afinar_arranques(const sonido_oido &s, std::vector<double> arranques);

// Runs of at least `minimo` frames of exact silence between the first and
// the last sound: a synthesiser never outputs exact zeros for that long
// while notes ring, so each is a gap the card or the server played.
struct silencios {
    int huecos = 0;
    long frames = 0;
};
silencios silencios_dentro(const std::vector<int16_t> &muestras, long minimo);

// How strongly a pitch sounds in what the card played between two card
// seconds (the steady clock's): the magnitude of its Fourier coefficient, in
// sample units (a steady tone of amplitude A gives about A / 2).
double fuerza_de_tono(const sonido_oido &s, double hercios, double desde, double hasta);
