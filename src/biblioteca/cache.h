// What the library learnt of each song of one's own, kept in the cache folder
// (lugares.h) between starts: one line per music file with the file's size,
// time and settings it was read with, and what was made of it; and each chart
// made, named after the music's bytes and the settings. A song whose file
// and settings are unchanged is taken from here without reading its file.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <string>

#include "biblioteca/cancion.h"

// 64-bit FNV-1a of some bytes, continuing from semilla.
uint64_t
huella_de_bytes(const void *bytes, size_t largo, uint64_t semilla = 14695981039346656037ull);

// A file's size and times as stat gives them: a file changed since has another.
struct estado_de_archivo {
    long long bytes = -1;
    long long nanosegundos = 0;  // its last change
    unsigned long long nodo = 0;
    bool operator==(const estado_de_archivo &o) const
    {
        return bytes == o.bytes && nanosegundos == o.nanosegundos && nodo == o.nodo;
    }
};
// bytes -1 when the file cannot be stat'ed.
estado_de_archivo estado_de(const std::string &ruta);

class cache_de_canciones {
public:
    // Reads the folder's index; a missing or damaged one is an empty cache.
    explicit cache_de_canciones(std::string carpeta);

    // The song learnt for this music file with this state and these
    // settings; one not charted in time is not among them.
    const cancion *
    buscar(const std::string &musica, const estado_de_archivo &estado, uint64_t ajustes) const;
    void guardar(const std::string &musica,
                 const estado_de_archivo &estado,
                 uint64_t ajustes,
                 const cancion &s);

    // Where the chart of this music and these settings is kept.
    std::string ruta_de_chart(uint64_t musica, uint64_t ajustes) const;
    // Makes the folder; false when it cannot be made.
    bool preparar();

    // Writes the index when something was learnt, replacing it whole, and
    // drops the lines of songs not seen in this scan. False when it could not.
    bool escribir();

    int charteadas = 0;  // songs charted in this run, not taken from here
    // When charting stops for this run: a song not charted by then waits,
    // greyed, for the next start. The time's epoch (the default) never comes.
    std::chrono::steady_clock::time_point hasta_cuando =
        std::chrono::steady_clock::time_point::max();
    bool sin_tiempo() const { return std::chrono::steady_clock::now() >= hasta_cuando; }

private:
    struct linea {
        estado_de_archivo estado;
        uint64_t ajustes = 0;
        cancion s;
        bool vista = false;
    };
    std::string carpeta;
    mutable std::unordered_map<std::string, linea> lineas;
    bool cambiada = false;
};
