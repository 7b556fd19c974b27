// The background video: the cue tables that switch each song's animations at
// fixed ticks, and the drawing of the current frame behind the play field.
#pragma once

#include "canciones.h"

// A cue's loop setting: 1 loops, 0 stops on the last frame, MANTENER leaves
// loop as the previous cues set it.
constexpr int MANTENER = -1;
// The first cue of every table matches every tick up to this one, so the
// song's first animation is (re)opened while the music starts.
constexpr int CUADRO_PRIMERA_SENAL = 4;
// Where the video frame is drawn.
constexpr int VIDEO_X = 100;
constexpr int VIDEO_Y = 150;

struct senal_video {
    int cuadro;           // tick (cuadro_actual) at which the cue fires
    const char *archivo;  // the animation it opens
    int bucle;            // 1, 0 or MANTENER
};

struct tabla_de_senales {
    const senal_video *senales;
    int cuantas;
};

// The cue table of each song, by song index, made by the build from the
// songs' folders (assets/songs/<name>/cues).
extern const tabla_de_senales SENALES[CANCIONES_EN_LISTA];

// Once per logic step: when cuadro_actual is a cue of cancion_actual's
// cues (the library's song, biblioteca.h), replaces the open animation and
// sets loop.
void video_manager();

// Once per drawn frame: advances the open animation by one frame (looping it
// when loop is set) and draws it into buffer at (VIDEO_X, VIDEO_Y) in its
// own colours. Draws nothing when no animation is open.
void mostrar_video();
