// Presenting a frame (presentar.h).
#include "presentacion/presentar.h"

#include "comun/globales.h"

extern "C" void presentar()
{
    // At escala 2, a 640-wide buffer is stretched to 1280 wide.
    if (escala == 1)
        draw_sprite(screen, buffer, 0, 0);
    else
        stretch_sprite(screen, buffer, 0, 0, buffer->w * escala, buffer->h * escala);
}

// Drawing goes straight to screen only at scale 1, where presentar_directa has nothing to copy.
BITMAP *superficie_directa() { return escala == 1 ? screen : buffer; }

void presentar_directa()
{
    if (escala != 1)
        presentar();
}
