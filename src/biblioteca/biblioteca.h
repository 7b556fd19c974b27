// The song library: the game's own songs in the manifest's order, then every
// song found in the player's songs folder and in the folders the settings
// file lists under [library] (folder1 = ..., folder2 = ...). The song list,
// the play loop, the board, the cues and the bests all take a song from
// here by its song index.
#pragma once

#include <string>
#include <vector>

#include "biblioteca/cancion.h"
#include "biblioteca/escaneo.h"
#include "biblioteca/lugares.h"

// By song index; starts with the built-in songs alone, and cargar_biblioteca
// adds the songs of one's own. nombres and habilitado (globales.h) follow it.
extern std::vector<cancion> biblioteca;

// What the last load found and refused, for the listing.
extern std::vector<rechazo> rechazados;

struct carga_de_biblioteca {
    int encontradas = 0;  // songs of one's own
    int charteadas = 0;   // of those, charted in this load (the rest came from the cache)
};

// Scans the folders, charts what is new, and makes the library. datos_del_arbol
// is the build tree's data tree (lugares.h). Needs the library started, and
// the note board's pictures at hand for the validator.
// A start charts for at most SEGUNDOS_DE_CHARTEO: a first start with a
// great many new songs shows the rest greyed, to be charted at the next.
// The listing charts them all.
constexpr double SEGUNDOS_DE_CHARTEO = 3.0;
constexpr double SIN_LIMITE = 1e9;
carga_de_biblioteca cargar_biblioteca(const std::string &datos_del_arbol = arbol_de_datos(),
                                      double segundos_de_charteo = SEGUNDOS_DE_CHARTEO);

// Greys every song played to its own recordings, with the reason: without
// digital sound they can be neither heard nor timed.
void rehusar_grabaciones(const std::string &motivo);

// The folders listed under [library] in the settings file, in their order.
std::vector<std::string> carpetas_de_la_configuracion();

// The song of song index indice; null out of range.
const cancion *cancion_de(int indice);

// `tres-trastes --songs`: one line per song and one per refused file, on
// the standard output, with no window. The exit status.
int listar_canciones(const std::string &datos_del_arbol = arbol_de_datos());
