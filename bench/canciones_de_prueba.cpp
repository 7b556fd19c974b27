// Writes N songs of one's own, each a folder with a small MIDI file of music
// of its own, for the library's measurements:
//   trastes-canciones-de-prueba DIR N
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "midi_de_prueba.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: trastes-canciones-de-prueba DIR N\n");
        return 2;
    }
    const std::string raiz = argv[1];
    const int n = std::atoi(argv[2]);
    for (int i = 0; i < n; ++i) {
        const std::string carpeta = raiz + "/" + std::to_string(i);
        std::filesystem::create_directories(carpeta);
        prueba::escribir(carpeta + "/song.mid",
                         prueba::midi({{"", 1, 16 + i % 50, 8, 1, 48 + i % 20}},
                                      "Song " + std::to_string(i), 100 + i % 60));
    }
    return 0;
}
