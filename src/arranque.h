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

// Brings up graphics, timer, keyboard and sound, the frame surface and the
// menu datafile, and applies the volume. Ends the process with status -1
// when there is no display or no 640x480 mode, and with status 1 when a
// datafile is missing or damaged, before anything is drawn.
void init();

void deinit();
