// How a chart will play, in a few figures: how busy it is, how much of it is
// chords, how much one lane takes, how often the frets stay as they were and
// the longest wait for a note. The chart maker judges its parts by them, and
// `tres-trastes --songs` and `trastes-chart` show them to the player.
#pragma once

#include <string>
#include <vector>

#include "arreglo/smf.h"
#include "datos/notas_chart.h"

struct figuras_de_chart {
    int notas = 0;
    double por_segundo = 0;   // notes per second, first note due to last
    double acordes = 0;       // share of the notes on two or three lanes
    double carril_mayor = 0;  // share of the notes that take the busiest lane
    double repetidas = 0;     // share of the notes with the frets of the note before
    double hueco_mayor = 0;   // the longest wait between two notes due, in seconds
};

figuras_de_chart medir_chart(const std::vector<nota_chart> &notas);

// The longest stretch of the song without a note to strike, counting only
// the time some part of the music sounds: from the first moment a chart can
// hold a note to the first note, between two notes, and from the last note
// to the music's end or the last tick a chart holds. In seconds.
double hueco_con_musica(const std::vector<nota_chart> &notas, const cancion_midi &cancion);

// "2.1 notes/s, 12% chords, busiest lane 48%, longest gap 6.2 s"
std::string describir_figuras(const figuras_de_chart &f);
