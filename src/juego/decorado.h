// The stage set behind the play field: a five-fret song's label, under the
// game's animations, which change at its sections or every eight bars; a
// song without a label leaves the field black under its animations, as the
// built-in songs have it.
#pragma once

#include <vector>

#include "datos/notas_chart.h"

// Where the label stands: fitted into the animations' frame (video.h),
// centred on it.
constexpr int VIDEO_ANCHO = 360, VIDEO_ALTO = 300;

// Once a song's board is loaded, before its first step: a five-fret song's
// animations are cued at its sections (animaciones.h), its chart's. The
// cues of any other song are its own already.
void preparar_decorado(int indice, const std::vector<seccion_chart> &secciones);

// Once per drawn frame, on the cleared frame and before anything else: the
// label of the song being played, if it brings one that can be shown.
void dibujar_decorado();
