// Where the player's songs and the charts made of them are kept. The game
// runs in its working directory: an installed game in the player's own
// directory, a game played from the build tree in its data tree; anywhere
// else (a test's folder) it has no songs folder of its own, only the
// folders its settings file lists.
#pragma once

#include <string>

struct lugares_de_canciones {
    std::string propias;       // the player's songs folder; "" when there is none
    std::string cache;         // the folder of charts made and of what the scan learnt
    bool del_jugador = false;  // the working directory is the player's own directory
};

// The places for the working directory now. datos_del_arbol is the build
// tree's data tree, where the songs folder is one of its own beside it.
lugares_de_canciones lugares_ahora(const std::string &datos_del_arbol);

// The data tree of the build tree the game was built in.
const char *arbol_de_datos();

// The player's own directory as the launcher makes it: $XDG_DATA_HOME (when
// it is absolute) or ~/.local/share, then tres-trastes; "" without either.
std::string directorio_del_jugador();

// Makes the songs folder, with a README.txt saying what to drop there, when
// it is missing. Nothing happens outside the player's own directory.
void preparar_carpeta_propia(const lugares_de_canciones &lugares);
