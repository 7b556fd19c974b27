// The game's own lettering: DejaVu at three sizes (gfx/letras.dat), for every
// text the game draws beyond the classic screens, whose texts keep the
// library's 8x8 font. One colour each: the colour is given as it is drawn.
#pragma once

#include <allegro.h>

// The running text of the added screens.
FONT *letra_texto();
// Figures and labels beside a picture.
FONT *letra_pequena();
// Titles, and the one figure a screen is about.
FONT *letra_titulo();

// Loaded by init for the whole run; until then (a test, a tool), at the
// first use, from the working directory.
void cargar_letras();
