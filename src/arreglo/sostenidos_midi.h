// What the game's own charting of a MIDI song (arreglo.h) adds to its gems:
// the part's long notes as tails, its fast runs as HOPOs, and the file's
// markers (or every eight bars) as sections. Apart from the lanes' choice,
// which it leaves as it was.
#pragma once

#include <vector>

#include "arreglo/arreglo.h"
#include "datos/notas_chart.h"

// A note of the part this many beats long or longer is a tail.
constexpr double BEATS_DE_NOTA_LARGA = 1.0;
// Notes this close (ticks, 200 ms) or closer are a run, at a slow tempo too.
constexpr int CUADROS_DE_CORRIDA = 8;
// Sections every this many bars of four beats when the file has no markers.
constexpr int COMPASES_POR_SECCION = 8;

// Tails and marks of the chart of the part d names (arreglar's), in place.
void marcar_arreglo(const cancion_midi &cancion,
                    const pauta &d,
                    std::vector<nota_chart> &notas);

// The file's marker events, or one section every eight bars up to the last
// note's tick ("Bar 1", "Bar 9", ...).
std::vector<seccion_chart> secciones_del_arreglo(const cancion_midi &cancion,
                                                 const std::vector<nota_chart> &notas);
