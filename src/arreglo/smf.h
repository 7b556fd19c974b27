// Reading Standard MIDI Files (types 0 and 1) into a list of timed notes:
// every note-on of every track and channel, with its time in seconds after
// the tempo map has been applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datos/revision_midi.h"

// One sounding note. A note-on of velocity 0 ends a note, as a note-off does.
struct nota_midi {
    long tick;          // onset in the file's own ticks
    double segundos;    // onset in seconds after the song's first event
    double duracion;    // seconds until its note-off; 0 when it never ends
    int pista;          // track chunk, from 0
    int canal;          // MIDI channel, from 0 (channel 1 is 0)
    int altura;         // key number 0..127
    int velocidad;      // 1..127
    long tick_fin = 0;  // the file tick of its note-off; its onset's when it never ends
};

// A text or marker meta event (types 1 and 6): the EVENTS track's section
// names, a song's markers.
struct texto_midi {
    long tick;
    double segundos;  // as a note's onset
    int pista;
    int tipo;  // 1 text, 6 marker
    std::string texto;
};

// A cap on a song to chart, far above any real one, beside the game's cap
// on its file's bytes (MIDI_BYTES_MAXIMO): its note-ons and note-offs
// together (two per note).
constexpr size_t MIDI_EVENTOS_DE_NOTA_MAXIMO = 4'000'000;
// Text and marker events kept; those past it are passed over.
constexpr size_t MIDI_TEXTOS_MAXIMO = 100'000;

struct cancion_midi {
    int formato = 0;                            // 0: one track; 1: simultaneous tracks
    int division = 0;                           // ticks per quarter note; see segundos_por_tick
    int pistas = 0;                             // track chunks read
    std::vector<std::string> nombres_de_pista;  // track name meta event, or ""
    std::vector<nota_midi> notas;               // sorted by onset, then track, channel, key
    // The tempo events as written, in file order: tick, microseconds a quarter.
    std::vector<std::pair<long, uint32_t>> tempos;
    double duracion = 0;             // seconds from the first event to the last
    std::vector<texto_midi> textos;  // in file order within a track, tracks in order
};

// Reads a whole file held in memory. On failure returns false and says why
// in error; notes read before a damaged track are kept.
bool leer_smf(const std::vector<uint8_t> &bytes, cancion_midi &cancion, std::string &error);

bool leer_smf_archivo(const std::string &ruta, cancion_midi &cancion, std::string &error);
