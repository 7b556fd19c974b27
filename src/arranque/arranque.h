// Start-up and shutdown of the program's services.
#pragma once

#include <string>

// The colour depth to ask for on a desktop that reports escritorio bits:
// its own, or 32 when it reports none.
int profundidad_de_color(int escritorio);

// The timer slack of the library's background thread, in nanoseconds. That
// thread reads the keyboard and feeds the sound card every 10 ms, but wakes
// every millisecond to look at the time: at an idle menu those wake-ups were
// most of what the whole game cost. With 2 ms of slack the kernel gathers
// them, and the thread still does its work every 10 ms (its runs come at
// most 2 ms later, under the 10 ms by which it already reads the keys).
constexpr unsigned long HOLGURA_DEL_HILO_DE_FONDO_NS = 2000000;

// The biggest window: 3 x 640 by 3 x 480 whole pixels.
constexpr int ESCALA_MAXIMA = 3;

// The window scale asked for on the command line, "--scale N" or
// "--scale=N" with N from 1 to ESCALA_MAXIMA; 0 when none is asked for. A
// value out of range is said on the standard error and taken as none.
int escala_de_la_linea(int argc, char **argv);

// A window or the whole screen, as the player asks for it; with neither the
// library chooses.
enum pantalla_pedida { PANTALLA_SIN_PEDIR, PANTALLA_VENTANA, PANTALLA_COMPLETA };

// "--window" or "--fullscreen" on the command line; the last one given wins.
pantalla_pedida pantalla_de_la_linea(int argc, char **argv);

// Brings up graphics, timer, keyboard and sound, the frame surface and the
// menu datafile, and applies the volume. The window is 640x480 scaled by
// escala_pedida, or when that is 0 by the preferences file's [video] scale
// (1 when there is none); a screen too small for a scaled window gets the
// 640x480 one. It is a window or the whole screen as pantalla asks, or when
// it asks neither as the settings file's [video] window = 1 does; a mode
// asked for that cannot be set is said on the standard error and left to
// the library. Ends the process with status -1
// when there is no display or no 640x480 mode, and with status 1 when a
// datafile is missing or damaged, before anything is drawn. With no digital
// sound the songs of their own recordings are listed grey, saying why.
void init(int escala_pedida = 0, pantalla_pedida pantalla = PANTALLA_SIN_PEDIR);

void deinit();
