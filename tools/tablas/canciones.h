// The song table and the cue tables of the game, written from the manifest
// of the song list and the song folders.
#pragma once

#include <string>
#include <vector>

struct pedido_de_canciones {
    std::string manifiesto;             // a folder name a line
    std::string videos;                 // the animations' sources, NAME.txt
    std::string salida;                 // where canciones.h and .cpp go
    std::vector<std::string> carpetas;  // every song folder, listed or not
};

// Checks every folder's title and cues and the manifest, then writes
// canciones.h and canciones.cpp; throws tabla_rechazada with the reason.
void escribir_canciones(const pedido_de_canciones &pedido);
