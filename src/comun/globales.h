// Program-wide state of Tres Trastes: every variable that more than one unit
// shares, one line each with its meaning, unit and writers. A tick is one
// period of the 40 Hz game clock, just under 25 ms.
#pragma once

#include <allegro.h>

#include <atomic>
#include <deque>
#include <vector>

// Judgement flash (flash.cpp).
extern int grat_x;  // x of the judgement word; always 400
extern int grat_y;  // y of the judgement word, 180 rising to 150
extern int last;    // the last judgement code, the one flashing; -1 before any

// Settings and menus (settings.cpp, menu.cpp).
extern int volumen;           // master volume 0..255, digital sound and MIDI
extern bool salir;            // leave the menu loop and the program
extern bool primeravez;       // no settings file existed at start-up
extern PACKFILE *salvado;     // "save.dat" while it is read
extern MIDI *prueba_volumen;  // volume-test tune, borrowed from dmenu

// The song list: the library's songs (biblioteca.h), the built-in ones first,
// by song index; as long as the library, and written by it alone.
extern std::vector<const char *> nombres;  // song titles
extern std::deque<bool> habilitado;        // song may be started from the song list

// Game clock (tiempo.cpp). Shared with the library's timer thread, hence atomic.
extern std::atomic<int> contador_logico;  // logic steps owed; timer adds, scheduler takes
extern std::atomic<int> cuadro_actual;    // ticks since the song's music was heard past beat 1
extern std::atomic<int>
    ticks_de_eco;  // ticks the music is heard after its player ends; set by empezar
extern std::atomic<int> eco_pendiente;  // of those, the ticks still to count; timer counts down

// One song's play (play.cpp, tablero.cpp, barra.cpp, video.cpp).
extern bool escapo;         // a note left the top of the board this step
extern bool gameover;       // the performance bar ran empty
extern int cancion_actual;  // song index being played: a position in the library
extern int loop;            // the open animation loops: nonzero restarts it at its end

// Datafiles and surfaces that outlive a song.
extern DATAFILE *howto;  // "gfx/howto.dat" while the instructions show
extern DATAFILE *dmenu;  // "gfx/menu.dat", loaded by init for the whole run
extern BITMAP *buffer;   // 640x480 surface every frame is composed in
extern int escala;       // whole pixels of the window per pixel of buffer: 1, 2 or 3; set by init
