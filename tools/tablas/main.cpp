// The build's generator of C++ tables:
//   tablas canciones MANIFEST VIDEOS OUT_DIR SONG_FOLDER...
//   tablas indice TABLE HEADER
// A file it cannot trust stops it with the reason, and nothing written.
#include <cstdio>
#include <cstring>

#include "canciones.h"
#include "indice.h"
#include "tabla.h"

int main(int argc, char **argv)
{
    try {
        if (argc >= 5 && std::strcmp(argv[1], "canciones") == 0) {
            escribir_canciones({argv[2], argv[3], argv[4], {argv + 5, argv + argc}});
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "indice") == 0) {
            escribir_indice(argv[2], argv[3]);
            return 0;
        }
    } catch (const tabla_rechazada &rechazo) {
        std::fprintf(stderr, "tablas: %s\n", rechazo.what());
        return 1;
    }
    std::fprintf(stderr, "usage: tablas canciones MANIFEST VIDEOS OUT_DIR SONG_FOLDER...\n"
                         "       tablas indice TABLE HEADER\n");
    return 2;
}
