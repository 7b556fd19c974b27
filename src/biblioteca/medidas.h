// What the song list and the listing show of a song, measured from its music
// and its chart.
#pragma once

#include <vector>

#include "arreglo/smf.h"
#include "datos/notas_chart.h"

// Beats per minute from the first event to the last note; 0 without notes.
double tempo_medio(const cancion_midi &midi);

// Seconds into the music past its introduction: where a quarter of the
// chart's notes are behind. 0 for an empty chart.
double inicio_de_vista_previa(const std::vector<nota_chart> &notas);
