// The check of every MIDI the game hands the library. Allegro's MIDI player
// trusts its tracks: a data byte of 0x80 or more, or a length that runs past
// its track, makes it write over memory that is not its own. So each tune
// is walked event by event before the library loads or plays it.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The largest MIDI file read, far above any real song.
constexpr size_t MIDI_BYTES_MAXIMO = 16 << 20;

// The most tracks the library holds in a tune.
constexpr int PISTAS_MIDI = 32;

// A Standard MIDI File (type 0 or 1, as the library's load_midi reads it).
// Empty when every track is sound; otherwise a sentence saying what is wrong
// and where: tracks count from 1, bytes from 0 at the start of their track.
std::string revisar_midi(const uint8_t *bytes, size_t largo);

// A tune as the library keeps it inside a datafile: a big-endian 16-bit
// division, then 32 tracks, each a big-endian 32-bit length and its bytes.
std::string revisar_midi_datafile(const uint8_t *bytes, size_t largo);

// A song's music: the file read once, checked, then loaded by the library.
// Null when the file is missing, no regular file, over MIDI_BYTES_MAXIMO
// or refused, as the library gives for a missing one.
MIDI *cargar_midi(const char *ruta);
