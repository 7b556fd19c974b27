// Every tune the game plays, as files of the data tree: each built-in song,
// then the two menu tunes. For the tests that hear them all; their build
// gives MENU_TUNE_PRUEBA and MENU_TUNE_BONUS (tests/sonido/CMakeLists.txt).
#pragma once

#include <string>
#include <vector>

#include "datos/tabla_de_canciones.h"

inline std::vector<std::string> musica_del_juego()
{
    std::vector<std::string> musica;
    for (const archivos_de_cancion &cancion : CANCIONES)
        musica.push_back(std::string(TRASTES_DATA_DIR "/") + cancion.musica);
    musica.push_back(MENU_TUNE_PRUEBA);
    musica.push_back(MENU_TUNE_BONUS);
    return musica;
}
