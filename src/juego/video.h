// The background video: the cue tables that switch each song's animations at
// fixed ticks, and the drawing of the current frame behind the play field.
#pragma once

#include "datos/tabla_de_canciones.h"

// Where the video frame is drawn.
constexpr int VIDEO_X = 100;
constexpr int VIDEO_Y = 150;

// Once per logic step: when cuadro_actual is a cue of cancion_actual's
// cues (the library's song, biblioteca.h), replaces the open animation and
// sets loop.
void video_manager();

// A practice starting at tick cuadro, past cues its clock never reaches:
// opens the animation that cue table has open there, with its loop.
void video_desde(int cuadro);

// Once per drawn frame: advances the open animation by one frame (looping it
// when loop is set) and draws it into buffer at (VIDEO_X, VIDEO_Y) in its
// own colours. Draws nothing when no animation is open.
void mostrar_video();

extern int loop;  // the open animation loops: nonzero restarts it at its end
