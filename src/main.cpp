// Tres Trastes: a three-fret keyboard rhythm game. The entry point.
#include <allegro.h>

#include <cstring>

#include "arranque/arranque.h"
#include "biblioteca/biblioteca.h"
#include "menus/menu.h"

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--songs") == 0)
            return listar_canciones();
    init(escala_de_la_linea(argc, argv), pantalla_de_la_linea(argc, argv));
    menu();
    deinit();
    return 0;
}
END_OF_MAIN()
