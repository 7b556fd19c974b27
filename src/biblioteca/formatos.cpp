// The kinds of song (formatos.h).
#include "biblioteca/formatos.h"

#include <strings.h>

#include <cstdio>

// clang-format off
const formato FORMATOS[2] = {
    // kind          listed as   recogniser       preparer
    {CANCION_FOF,    "FoF",      reconocer_fof,   preparar_fof},
    {CANCION_MIDI,   "MIDI",     reconocer_midi,  preparar_midi},
};
// clang-format on

const formato *formato_de(tipo_de_cancion tipo)
{
    // A linear search of the two rows. The pointer returned points into the static table.
    for (const formato &f : FORMATOS)
        if (f.tipo == tipo)
            return &f;
    return nullptr;
}

bool con_extension(const std::string &nombre, std::initializer_list<const char *> extensiones)
{
    for (const char *ext : extensiones) {
        const size_t n = std::char_traits<char>::length(ext);
        // The strict > means a name that is only the extension, such as ".mid", does not match.
        // "SONG.MID" matches ".mid".
        if (nombre.size() > n && strcasecmp(nombre.c_str() + nombre.size() - n, ext) == 0)
            return true;
    }
    return false;
}

void preparar_con_cache(const hallazgo &h,
                        const estado_de_archivo &estado,
                        uint64_t ajustes,
                        cache_de_canciones &cache,
                        cancion &s,
                        const std::function<void(cancion &)> &hacer)
{
    const cancion *sabida = cache.buscar(h.musica, estado, ajustes);
    // A cached song is used only when its kind is this one. Its place and music path are then
    // taken from this scan.
    if (sabida && sabida->tipo == s.tipo) {
        s = *sabida;
        s.lugar = h.lugar;
        s.musica = h.musica;
    } else if (cache.sin_tiempo()) {
        // hacer is not called and the cache learns nothing, so the song is charted at the next
        // start.
        rehusar(s, "not charted yet: the game charts it at its next start");
    } else {
        hacer(s);
        // The song is stored whether or not hacer left it playable, so a refused song is also
        // known at the next start.
        cache.guardar(h.musica, estado, ajustes, s);
    }
}

void rehusar(cancion &s, const std::string &motivo)
{
    s.habilitada = false;
    s.motivo = motivo;
}

std::string cifra_hex(uint64_t h)
{
    // Sixteen digits and the terminator fit. Example: 0xAB becomes "00000000000000ab".
    char t[20];
    std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(h));
    return t;
}
