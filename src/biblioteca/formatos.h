// The kinds of song the library knows. Each has a recogniser, which takes
// from a folder the songs of its kind, and a preparer, which reads a found
// song, charts it when it needs a chart, and says whether it can be played.
// A new kind is one more row of FORMATOS, before the kinds whose files it
// would also match (a folder of a richer kind holds MIDI files too).
#pragma once

#include <functional>
#include <string>

#include "biblioteca/cache.h"
#include "biblioteca/cancion.h"
#include "biblioteca/escaneo.h"

struct formato {
    tipo_de_cancion tipo;
    const char *nombre;  // as the listing names the kind
    // Adds the songs of this kind in carpeta to r, marking the entries it
    // took; refuses in r what is of its kind but unusable.
    void (*reconocer)(carpeta_leida &carpeta, resultado_de_escaneo &r);
    // Fills s from what the scan found: title, files, chart, playable or
    // why not. Uses and fills the cache, so that a song unchanged since
    // the last start is neither read nor charted again.
    void (*preparar)(const hallazgo &h, cache_de_canciones &cache, cancion &s);
};

extern const formato FORMATOS[2];

// The row of tipo; null for the built-in songs, which are not scanned.
const formato *formato_de(tipo_de_cancion tipo);

// The MIDI kind's two steps (cancion_midi.cpp).
void reconocer_midi(carpeta_leida &carpeta, resultado_de_escaneo &r);
void preparar_midi(const hallazgo &h, cache_de_canciones &cache, cancion &s);

// The five-fret song folders' two steps (cancion_fof.cpp).
void reconocer_fof(carpeta_leida &carpeta, resultado_de_escaneo &r);
void preparar_fof(const hallazgo &h, cache_de_canciones &cache, cancion &s);

// The step every kind shares: s, whose kind is set, is taken from the cache
// when its music was learnt at this state with these settings; else, while
// the start has time to chart, hacer reads and charts it and the cache
// learns it; past that time it waits, greyed, for the next start.
void preparar_con_cache(const hallazgo &h,
                        const estado_de_archivo &estado,
                        uint64_t ajustes,
                        cache_de_canciones &cache,
                        cancion &s,
                        const std::function<void(cancion &)> &hacer);

// Greys s on the song list, with the reason the listing gives.
void rehusar(cancion &s, const std::string &motivo);
// A hash as sixteen hex digits, as the keys of bests write it.
std::string cifra_hex(uint64_t h);

// The name ends in one of the extensions, compared without case (".mid").
bool con_extension(const std::string &nombre, std::initializer_list<const char *> extensiones);
