// Presenting a frame: what is composed in buffer reaches the window, at
// the window's scale (escala, globales.h).
#pragma once

#include <allegro.h>

// Shows the frame composed in buffer: a masked copy, so pixels of the mask
// colour leave the screen as it was; in a bigger window, stretched by
// whole pixels on the way. Of C linkage, so that a test can wrap it at
// link time by its plain name, whatever the compiler's mangling.
extern "C" void presentar();

// The bonus and picture screens draw straight onto the screen. In a bigger
// window they draw into buffer instead, and presentar_directa shows it
// scaled like every other frame; in the 640x480 window it does nothing.
BITMAP *superficie_directa();
void presentar_directa();
