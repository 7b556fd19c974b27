// The song table: every fact about the built-in songs, by song index (0 to
// CANCIONES_EN_LISTA - 1), declared here once. The build makes the tables
// from the songs' folders (assets/songs/) into canciones.h and canciones.cpp.
#pragma once

#include "canciones.h"

// Chart, music and title of each built-in song; the song library
// (biblioteca.h) starts with these.
struct archivos_de_cancion {
    const char *nombre;  // the song's folder, its files' name and its entry among the bests
    const char *chart;
    const char *musica;
    const char *titulo;
};
extern const archivos_de_cancion CANCIONES[CANCIONES_EN_LISTA];

// A cue's loop setting: 1 loops, 0 stops on the last frame, MANTENER leaves
// loop as the previous cues set it.
constexpr int MANTENER = -1;

// One cue of the background video.
struct senal_video {
    int cuadro;           // tick (cuadro_actual) at which the cue fires
    const char *archivo;  // the animation it opens
    int bucle;            // 1, 0 or MANTENER
};

// The first cue of every table matches every tick up to this one, so the
// song's first animation is (re)opened while the music starts.
constexpr int CUADRO_PRIMERA_SENAL = 4;

struct tabla_de_senales {
    const senal_video *senales;
    int cuantas;
};

// The cue table of each song (assets/songs/<name>/cues).
extern const tabla_de_senales SENALES[CANCIONES_EN_LISTA];
