// Which part of a MIDI song to chart when no setting names one: the melody a
// player would hum. Songs from anywhere put it on any track and channel, so
// every part is scored by what a melody looks like and the best is charted;
// a part that yields too few notes gives way to the next.
#pragma once

#include <string>
#include <vector>

#include "arreglo/arreglo.h"

// A short song still has this many notes to strike; a chart with fewer is
// refused (the game offers none, the chart tool fails).
constexpr int NOTAS_MINIMAS = 16;

struct parte_midi {
    int pista;      // track chunk, from 0
    int canal;      // MIDI channel 1..16
    int notas;      // its note-ons
    double puntos;  // how much it looks like the melody; higher first
};

// Every part of the song with notes, but the drums' channel 10, best first.
std::vector<parte_midi> partes_por_melodia(const cancion_midi &cancion);

// The chart of the part d names or, when it names none, of the part that
// plays best among the first few melodies that give NOTAS_MINIMAS notes
// (figuras.h), its long rests taken over by other parts (relevo.h); the
// best melody's chart when none of the first sixteen gives enough. d is left naming the part
// charted. Empty when the song has no part at all.
std::vector<nota_chart> arreglar_cancion(const cancion_midi &cancion, pauta &d);
