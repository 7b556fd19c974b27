// The guitar part of a five-fret song folder's notes.mid, charted for the
// game's three lanes at each difficulty the file has.
//
// The file's gems are notes of its guitar track in four bands, green to
// orange: Easy 60-64, Medium 72-76, Hard 84-88, Expert 96-100. Notes that
// start on the same file tick are a chord; every other key is no gem, but
// the keys that force a HOPO, a strum or a tap mark the gems they cover,
// and a gem's length is its tail (sostenidos.h). A gem sounding t seconds
// after the audio starts, by the file's tempo map and the song's delay, is
// due at tick round(40 t) + 1, as every chart of the game.
//
// Five frets onto three lanes: the lanes show a window of three neighbouring
// frets, first green, red, yellow. A note outside the window moves it just
// far enough to take the note in, so a fret never lands on the far side of
// a lower fret's lane, a climb never shows as a fall, the same fret stays on
// the same lane while the window holds, and a part that uses only the first
// three frets is charted exactly as written. A chord wider than the window
// takes the outer lanes for its outer frets (and the middle one for any
// fret between them), then leaves the window with its lowest fret on lane 1
// (or as near as the window goes).
#pragma once

#include "arreglo/smf.h"
#include "arreglo/sostenidos.h"
#include "datos/notas_chart.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Easy, Medium, Hard, Expert.
constexpr int NIVELES_DE_GUITARRA = 4;
constexpr std::array<const char *, NIVELES_DE_GUITARRA> NOMBRES_DE_NIVEL = {"Easy", "Medium",
                                                                            "Hard", "Expert"};
// The key of green at each difficulty; the four others follow it.
constexpr std::array<int, NIVELES_DE_GUITARRA> VERDE_DE_NIVEL = {60, 72, 84, 96};
constexpr int TRASTES_DE_GUITARRA = 5;

// A difficulty with this many notes or fewer is a stray mark, not a part.
constexpr int NOTAS_DE_UN_PUNADO = 5;

struct nivel_de_guitarra {
    std::vector<nota_chart> notas;  // the chart, in time order
    int gemas = 0;                  // moments (notes and chords) the file has
    int fundidas = 0;               // moments played with the one before: too close to strum apart
    int descartadas = 0;            // moments dropped: too close to the one before, other frets
    int tempranas = 0;              // moments due before a note can rise to the strip
    bool ofrecido() const { return int(notas.size()) > NOTAS_DE_UN_PUNADO; }
};

struct parte_de_guitarra {
    std::array<nivel_de_guitarra, NIVELES_DE_GUITARRA> niveles;
    int pista = -1;                        // the track read, from 0
    std::vector<int> cuadros_de_beat;      // the tick each quarter note of the tempo map is heard
    std::vector<seccion_chart> secciones;  // the EVENTS track's, every difficulty's
};

// The seconds after the file's tick 0 at which `tick` falls, by the tempo
// map as written (120 BPM until the first tempo event).
double segundos_de_tick(const cancion_midi &cancion, long tick);

// The part of notes.mid's bytes, with the song's delay in ms (later when
// higher). False, with the reason, for a file the game's MIDI check refuses,
// one that is no MIDI, one with no guitar track, or one whose guitar track
// offers no difficulty.
// Its notes' tails and marks follow song.ini's reglas (sostenidos.h).
bool leer_guitarra(const std::vector<uint8_t> &bytes,
                   int retraso_ms,
                   parte_de_guitarra &parte,
                   std::string &error,
                   const reglas_de_guitarra &reglas = {});
