// The sound output: the card's buffer the game asks for, how long after the
// MIDI player a note is heard through it, and the one way every tune is played.
#pragma once

#include <allegro.h>

#include <string>

// The sound-card buffer the game asks ALSA for, at 44,100 frames a second:
// six periods of 512 frames, so a sound server's queue never falls below one
// of its cycles (why, in docs/performance.md, "The sound buffer").
struct buffer_de_sonido {
    int periodos;
    int frames;  // per period
};
constexpr buffer_de_sonido BUFFER_DE_SONIDO = {6, 512};

// What a note waits beyond the buffer itself between the MIDI player playing
// it and the card playing it, in milliseconds. Measured through the paced
// test card (docs/performance.md): the wait for the synthesiser's next
// period and the buffer never being quite full when a period is written
// cancel out, within a few milliseconds.
constexpr int RETRASO_FIJO_MS = 0;

// The library settings the game's sound runs with, given in memory so that no
// file is written: the instrument set at `instrumentos` (none when null), the
// ALSA device by name (ALSA's default when null) and the card's buffer.
std::string ajustes_de_sonido(const char *instrumentos,
                              const char *dispositivo = nullptr,
                              buffer_de_sonido buffer = BUFFER_DE_SONIDO);

// Milliseconds from the MIDI player reaching a note to the note being heard,
// with the buffer in use: 0 when there is no digital sound to hear. With
// the game's own driver (salida_propia.h), what it last measured.
int retraso_de_salida(buffer_de_sonido buffer = BUFFER_DE_SONIDO);

// Frames by which a voice's position runs ahead of what the output delay
// says: the library's driver moves it on by a whole period, which then
// waits behind the buffer; the game's own driver measures its delay from
// the end of the block it mixed (salida_propia.h), so 0.
int periodo_de_la_mezcla();

// Plays musica as play_midi does (bucle nonzero: over and over). The
// library's software synthesiser loads the instruments a tune needs on each
// play_midi and leaves the instrument file open each time: a file descriptor
// per song, per options screen and per bonus screen, until the game could
// open no more. So the first tune loads the whole instrument set, once, and
// play_midi loads nothing after it.
int tocar_midi(MIDI *musica, int bucle);

// Stops the tune playing, if any, and the synthesiser's voices with it.
// stop_midi only lets each voice fall into its release, and a voice of a
// looped instrument goes on looping at the level its release reached: the
// next set_volume puts every voice of the synthesiser back at its note's own
// level, so a tune stopped and the volume then changed (a preview stopped,
// the game's volume restored) left quiet notes ringing until their voices
// were reused. So the voices still sounding fade out within RAMPA_DE_PARADA_MS
// (a cut there would click) and then stop.
constexpr int RAMPA_DE_PARADA_MS = 20;
void parar_midi();
