// A chart whose lanes follow a part that dwells on one key (a drone, a
// riff around one note) puts most of its notes on one lane. The contour
// leaves room: a rise from the left lane may land on the middle or the
// right one, a fall from the right lane on the middle or the left one, and
// the same key may sit on another lane the next time it comes. Here the
// lanes are chosen again within that room, so that no lane takes more than
// its share.
#pragma once

#include <vector>

#include "datos/notas_chart.h"

// The most of a chart's notes one lane should take.
constexpr double CARRIL_MAYOR_MAXIMO = 0.6;

// Chooses the single notes' lanes again when a lane takes more than
// CARRIL_MAYOR_MAXIMO of the notes: every rise still moves right (or stays
// on the right lane), every fall left (or stays on the left lane), a
// repeated key keeps its lane, no lane is held through more than
// cambios_maximos changes of key, no fret change comes within cambio_minimo
// ticks of the note before, and chords keep their frets. melodias holds the
// melody key of each note. The chart is left as it was when no such choice
// does better.
void equilibrar_carriles(std::vector<nota_chart> &notas,
                         const std::vector<int> &melodias,
                         int cambio_minimo,
                         int cambios_maximos);
