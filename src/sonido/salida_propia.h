// The game's own digital sound driver: listed first in the library's list,
// so that install_sound(DIGI_AUTODETECT, ...) chooses it, with the
// library's own ALSA driver after it for when it cannot start.
//
// Its thread writes ALSA in blocks of FRAMES_POR_BLOQUE, waiting on the
// device itself, and keeps the device's queue a few blocks long: the
// library's driver feeds one period each run of a thread that runs every
// 10 ms, so it needs six periods of 512 frames (69 ms); this one needs four
// of 128 (under 12 ms). Into each block it mixes the library's voices (the
// samples, the Ogg stream) through the library's own mixer, and the MIDI
// synthesiser (sintetizador.h). It asks ALSA how many frames are queued
// before each write, and so draws the line of the device's own clock: which
// frame it plays at each moment. A sound decided at a moment is placed the
// queue's length past the frame playing then, so it is heard exactly that
// long after, whatever the thread's wake-ups; a device that takes all it is
// given at once (ALSA's null device, a file) is given frames on the
// system's clock instead.
//
// When the device's period is larger than a block, or the card starved
// (an underrun), the queue is made longer by itself, and that is said once
// on the error stream. When the device stops answering (unplugged, a sound
// server gone), the thread goes on mixing on the clock into nothing, so
// that voices and songs still run their course, silent.
#pragma once

#include <allegro.h>

#include <mutex>

constexpr int DIGI_TRASTES = AL_ID('T', 'R', 'A', 'S');
constexpr int FRAMES_DE_SALIDA_PROPIA = 44100;
constexpr int FRAMES_POR_BLOQUE = 128;
// Blocks kept queued in the device after each write, at the start.
constexpr int BLOQUES_EN_COLA = 3;
// The most the queue grows to, in blocks, however often the card starves.
constexpr int BLOQUES_EN_COLA_MAXIMO = 32;

// Puts the game's digital and MIDI drivers first in the library's lists;
// called once, after allegro_init and before install_sound.
void registrar_salida_propia();

// Whether the game's own output and FluidSynth are to be tried at all:
// `[sound] output` in tres-trastes.cfg, `own` or `library` (the library's
// own driver and synthesiser alone, the default), the environment's
// TRASTES_SALIDA (`propia` or `libreria`, likewise) over it. Any other
// value is said once on the error stream and counts as not given.
bool salida_propia_elegida();

// The game's own driver is the digital driver installed.
bool salida_propia_activa();

// Milliseconds from a MIDI message being played (or a voice started) to the
// device playing it: the queue's length, which the device's own count of
// what it holds keeps.
double retraso_propio_ms();

// The output frame on which a sound decided now is started: the queue's
// length past the frame the device plays now, on its clock's line (never
// one already mixed).
long frame_para_ahora();

// The steady-clock second at which the device plays output frame `frame`
// (from 0, the first the driver wrote), on its clock's line.
double momento_del_frame(long frame);

// Underruns of the device since the driver started (each one starved the card).
long vaciados_de_la_salida();

// The queue in use, in blocks.
int bloques_en_cola();

// Holds the output thread's mixing of the library's voices for as long as
// it is kept: voices started under it start on the same frame (the Ogg
// stream's song and lead, audio_ogg.h). Empty when the game's own driver
// is not the one installed.
std::unique_lock<std::mutex> mezcla_detenida();
