// Tres Trastes: a three-fret keyboard rhythm game. The entry point.
#include <allegro.h>

#include <string>

#include "arranque/arranque.h"
#include "biblioteca/biblioteca.h"
#include "menus/menu.h"
#include "arranque/linea.h"

// A song-list order returns listar_canciones's code, and any other non-play order returns that of
// responder_a_la_linea. Play starts the game with the line's scale and screen, runs the menus and
// shuts down.
int main(int argc, char **argv)
{
    std::string error;
    const orden_de_la_linea orden = leer_linea(argc, argv, error);
    if (orden == ORDEN_CANCIONES)
        return listar_canciones();
    if (orden != ORDEN_JUGAR)
        return responder_a_la_linea(orden, error);
    init(escala_de_la_linea(argc, argv), pantalla_de_la_linea(argc, argv));
    menu();
    deinit();
    return 0;
}
END_OF_MAIN()
