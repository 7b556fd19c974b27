// What a five-fret chart writes beside its gems: how long each note is
// held (its tail), which notes are hammered on or pulled off (HOPOs) or
// tapped, and the song's named sections. Decided on the game's three lanes,
// after the fold (guitarra.h): two notes that land in one lane are strummed.
#pragma once

#include <vector>

#include "arreglo/smf.h"
#include "datos/notas_chart.h"

// song.ini's say in it, in the file's ticks; -1: by the file's beat.
struct reglas_de_guitarra {
    long umbral_hopo = -1;         // hopo_frequency: a third of a beat and a tick
    bool hopo_de_corchea = false;  // eighthnote_hopo: half a beat and a tick instead
    long corte_de_sostenido = -1;  // sustain_cutoff_threshold: a twelfth of a beat
};

// How the file forces a note: the keys above a difficulty's gems (green + 5
// a HOPO, green + 6 a strum) and key 104 (a tap), over the ticks they sound.
enum { FORZAR_HOPO = 1, FORZAR_RASGUEO = 2, FORZAR_TAP = 4 };

// Where a chart note came from in the file: its onset tick, the latest
// note-off of each lane it holds (0: none), and what forces it.
struct origen_de_nota {
    long tick;
    long fin[3];
    int forzada;
};

// The forcing of each gem tick (in time order) of the band of verde, beside it.
std::vector<int>
forzados(const cancion_midi &cancion, int pista, int verde, const std::vector<long> &ticks);

// Tails, holgura and marks of each note of notas (origenes beside them),
// with the song's delay in seconds.
void marcar_colas_y_hopos(const cancion_midi &cancion,
                          double retraso,
                          const reglas_de_guitarra &reglas,
                          const std::vector<origen_de_nota> &origenes,
                          std::vector<nota_chart> &notas);

// The EVENTS track's "[section Verse 1]" and "[prc_verse_1]", in time
// order, as the chart's ticks; at most SECCIONES_MAXIMAS (anexo_chart.h).
std::vector<seccion_chart> secciones_de_eventos(const cancion_midi &cancion, double retraso);
