// The options screen's entries below its classic four: no-fail, the scroll
// speed and where the results' offset offer goes (ajustes/opciones.h). The
// classic screen is drawn as it always was while the cursor is on one of
// its own entries; the rows below Back are drawn, in the rows' own look,
// once the cursor moves down onto them.
#pragma once

#include <allegro.h>

// Entries 4 to 6 of the options screen, after Back (3).
enum {
    OPCIONES_SIN_FALLAR = 4,
    OPCIONES_CAIDA,
    OPCIONES_DESFASE,
    ULTIMA_OPCION = OPCIONES_DESFASE
};

// Draws the rows into buffer over the options picture (fondo) when the
// cursor is on one of them; nothing otherwise.
void dibujar_opciones_de_juego(BITMAP *fondo, int opcion);

// One pass's keys on the entry: Left and Right change it, Enter too where
// there are two choices; each change is stored and waits for its key to
// come up. True when something changed, so that the screen is drawn again.
bool cambiar_opcion_de_juego(int opcion, bool izquierda, bool derecha, bool aceptar);
