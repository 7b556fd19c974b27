// Tres Trastes: a three-fret keyboard rhythm game. The entry point.
#include <allegro.h>

#include "arranque.h"
#include "menus/menu.h"

int main(int argc, char **argv)
{
    init(escala_de_la_linea(argc, argv));
    menu();
    deinit();
    return 0;
}
END_OF_MAIN()
