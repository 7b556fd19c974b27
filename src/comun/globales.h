// Program-wide state of Tres Trastes: every variable that more than one unit
// shares, one line each with its meaning, unit and writers. A variable of
// one unit lives in that unit. A tick is one
// period of the 40 Hz game clock, just under 25 ms.
#pragma once

#include <allegro.h>

#include <atomic>
#include <deque>
#include <vector>

// Settings and menus (ajustes.cpp, menu.cpp).
extern int volumen;      // master volume 0..255, digital sound and MIDI
extern bool primeravez;  // no settings file existed at start-up

// The song list: the library's songs (biblioteca.h), the built-in ones first,
// by song index; as long as the library, and written by it alone.
extern std::vector<const char *> nombres;  // song titles
extern std::deque<bool> habilitado;        // song may be started from the song list

// Game clock (tiempo.cpp). Shared with the library's timer thread, hence atomic.
extern std::atomic<int> cuadro_actual;  // ticks since the song's music was heard past beat 1

// One song's play (partida.cpp, tablero.cpp, barra.cpp, video.cpp).
extern bool escapo;         // a note left the top of the board this step
extern bool gameover;       // the performance bar ran empty
extern int cancion_actual;  // song index being played: a position in the library

// Datafiles and surfaces that outlive a song.
extern DATAFILE *dmenu;  // "gfx/menu.dat", loaded by init for the whole run
extern BITMAP *buffer;   // 640x480 surface every frame is composed in
extern int escala;       // whole pixels of the window per pixel of buffer: 1, 2 or 3; set by init
