// The instruction pages (howto.h).
#include "howto.h"

#include <allegro.h>

#include "datafiles.h"
#include "globals.h"
#include "teclas.h"

void how_to()
{
    howto = cargar_datafile(DATAFILE_HOWTO);
    for (int pagina = 0; pagina < HOWTO_PAGINAS; ++pagina) {
        // Waiting for Enter's release before each page, and once after the last, keeps one press
        // from turning several pages or reaching the screen that follows.
        esperar_soltar(KEY_ENTER);
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(howto[pagina].dat), 0, 0);
        presentar();
        esperar_pulsar(KEY_ENTER);
    }
    esperar_soltar(KEY_ENTER);
    unload_datafile(howto);
    howto = nullptr;
}
