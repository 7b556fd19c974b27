// The walk of the song folders: every folder read once, to a bounded depth,
// links followed but never round a circle, each folder shown to the
// recognisers of every kind of song (formatos.h), which take the songs they
// know. What cannot be read, or is named so that it cannot be shown, is
// refused with its reason; the walk goes on.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "biblioteca/cancion.h"

// Folders below one of the library's folders that are still read.
constexpr int PROFUNDIDAD_MAXIMA = 8;
// A folder holding more entries is refused whole: reading it is a slow start.
constexpr int ENTRADAS_MAXIMAS = 20000;

struct entrada_de_carpeta {
    std::string nombre;
    bool carpeta = false;
    bool tomada = false;  // a recogniser took it for a song
};

struct carpeta_leida {
    std::string ruta;
    std::vector<entrada_de_carpeta> entradas;  // sorted by name
};

// A song as the scan found it, before it is read or charted.
struct hallazgo {
    tipo_de_cancion tipo;
    std::string lugar;               // the song's folder, or its file when it lies alone
    std::string musica;              // the music file
    std::string ini;                 // its song.ini, or ""
    std::string chart;               // a chart of its own beside it, or ""
    std::vector<std::string> audio;  // its own recordings, when it brings them
};

struct rechazo {
    std::string archivo;
    std::string motivo;
};

struct resultado_de_escaneo {
    std::vector<hallazgo> hallazgos;  // in the order of the folders given, then by name
    std::vector<rechazo> rechazos;
};

// Walks each folder in turn. A file whose real path is in excluidos (the
// built-in songs' own files, which the launcher links into the player's
// folder) is passed over.
resultado_de_escaneo escanear(const std::vector<std::string> &carpetas,
                              const std::unordered_set<std::string> &excluidos);

// A name the listing and the song list can show: valid UTF-8 without
// control characters (a newline in a file name would forge a line).
bool nombre_presentable(const std::string &nombre);

// The name with every byte outside printable ASCII written as \xNN.
std::string escapar(const std::string &nombre);
