// What the song list and the listing show of a song, measured from its music
// and its chart.
#pragma once

#include <string>
#include <vector>

#include "arreglo/smf.h"
#include "biblioteca/cancion.h"
#include "datos/notas_chart.h"

// Beats per minute from the first event to the last note; 0 without notes.
double tempo_medio(const cancion_midi &midi);

// Seconds into the music past its introduction: where a quarter of the
// chart's notes are behind. 0 for an empty chart.
double inicio_de_vista_previa(const std::vector<nota_chart> &notas);

// How the song's chart plays, as the chart tool says it (figuras.h); "" for
// a song that is not playable or whose chart cannot be read.
std::string figuras_del_chart(const cancion &s);
