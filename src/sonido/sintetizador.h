// FluidSynth as the game's MIDI synthesiser, behind the library's MIDI
// interface: a MIDI driver of the game's own, whose raw output takes the
// MIDI player's messages as it plays them. Each message is given the frame
// of the game's own sound output (salida_propia.h) on which it is due, and
// the output thread renders the synthesiser into each block it mixes,
// starting every message on its frame (within FluidSynth's own 64-frame
// step), so that notes are heard as evenly as the player plays them.
//
// It plays only through the game's own output. With no SoundFont, or one
// refused by its check (soundfont.h), the driver is not chosen and the
// library's synthesiser plays, as it does when FluidSynth cannot load a
// SoundFont that passed the check: each said once on the error stream.
// The SoundFont is loaded by a thread of its own, so that the game's first
// frame never waits for it; a message played before it is ready waits for
// it too.
#pragma once

#include <allegro.h>

// The driver's identity in the library's list.
constexpr int MIDI_FLUIDSYNTH = AL_ID('F', 'L', 'U', 'I');

// The driver the library's list is given.
MIDI_DRIVER *driver_del_sintetizador();

// FluidSynth is the synthesiser in use, the SoundFont loaded or loading.
bool sintetizador_propio();

// Adds the synthesiser's sound for the output's frames desde..desde+frames
// into mezcla, interleaved stereo; silence while the SoundFont loads. The
// MIDI volume reaches it as the library gives it to any raw MIDI output:
// in each channel's volume controller. Called by the output thread alone.
void sintetizar(float *mezcla, int frames, long desde);

// Every voice fades out over RAMPA_DE_PARADA_MS (salida.h) and stops;
// returns once that is heard to be done, or after a tenth of a second.
void callar_sintetizador();

// Blocks until the SoundFont has loaded or failed (tests and measurements
// that must hear the first note).
void esperar_al_soundfont();
