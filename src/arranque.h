// Start-up and shutdown of the program's services.
#pragma once

// The colour depth to ask for on a desktop that reports escritorio bits:
// its own, or 32 when it reports none.
int profundidad_de_color(int escritorio);

// Brings up graphics, timer, keyboard and sound, the frame surface and the
// menu datafile, and applies the volume. Ends the process with status -1
// when there is no display or no 640x480 mode, and with status 1 when a
// datafile is missing or damaged, before anything is drawn.
void init();

void deinit();
