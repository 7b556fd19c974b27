// Start-up and shutdown of the program's services.
#pragma once

#include <string>

// The colour depth to ask for on a desktop that reports escritorio bits:
// its own, or 32 when it reports none.
int profundidad_de_color(int escritorio);

// The library settings the game's sound runs with, given in memory so that no
// file is written: the instrument set at `instrumentos` (none when null) and
// a short sound-card buffer, so the music is heard as its notes reach the strip.
std::string ajustes_de_sonido(const char *instrumentos);

// The biggest window: 3 x 640 by 3 x 480 whole pixels.
constexpr int ESCALA_MAXIMA = 3;

// The window scale asked for on the command line, "--scale N" or
// "--scale=N" with N from 1 to ESCALA_MAXIMA; 0 when none is asked for. A
// value out of range is said on the standard error and taken as none.
int escala_de_la_linea(int argc, char **argv);

// Brings up graphics, timer, keyboard and sound, the frame surface and the
// menu datafile, and applies the volume. The window is 640x480 scaled by
// escala_pedida, or when that is 0 by the settings file's [video] scale
// (1 when there is none); a screen too small for a scaled window gets the
// 640x480 one. Ends the process with status -1
// when there is no display or no 640x480 mode, and with status 1 when a
// datafile is missing or damaged, before anything is drawn.
void init(int escala_pedida = 0);

void deinit();
