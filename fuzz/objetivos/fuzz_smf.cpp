// The chart tool's MIDI reader: the bytes are any MIDI file a player feeds
// trastes-chart, or a song folder's notes.mid. What it reads keeps the
// promises smf.h makes of each note, and the guitar part charted from it
// those of sostenidos.h and anexo_chart.h.
#include <cstdlib>
#include <string>
#include <vector>

#include "arreglo/guitarra.h"
#include "arreglo/smf.h"
#include "datos/anexo_chart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const std::vector<uint8_t> bytes(datos, datos + largo);
    cancion_midi cancion;
    std::string error;
    const bool leida = leer_smf(bytes, cancion, error);
    if (leida != error.empty())
        std::abort();
    for (size_t i = 0; i < cancion.notas.size(); ++i) {
        const nota_midi &n = cancion.notas[i];
        if (n.altura < 0 || n.altura > 127 || n.velocidad < 1 || n.velocidad > 127 || n.canal < 0 ||
            n.canal > 15 || n.pista < 0 || n.pista >= cancion.pistas || n.tick < 0 ||
            n.duracion < 0 || n.tick_fin < n.tick || (i > 0 && n.tick < cancion.notas[i - 1].tick))
            std::abort();
    }
    if (cancion.textos.size() > MIDI_TEXTOS_MAXIMO)
        std::abort();
    for (const texto_midi &t : cancion.textos)
        if (t.pista < 0 || t.pista >= cancion.pistas || t.tick < 0 || (t.tipo != 1 && t.tipo != 6))
            std::abort();
    // The same bytes as a five-fret song's notes.mid: every difficulty's
    // tails and marks on its own lanes, the sections in order, and the chart
    // they make written and read back unchanged.
    parte_de_guitarra parte;
    if (!leer_guitarra(bytes, 0, parte, error))
        return 0;
    for (const nivel_de_guitarra &nivel : parte.niveles)
        for (const nota_chart &n : nivel.notas)
            if (n.largo < 0 || (n.cola & ~n.trastes) || (n.cola != 0) != (n.largo > 0) ||
                n.holgura < 0 || (n.largo && 2 * n.holgura >= n.largo) ||
                (n.marcas & ~(MARCA_HOPO | MARCA_TAP)))
                std::abort();
    if (parte.secciones.size() > SECCIONES_MAXIMAS)
        std::abort();
    const nivel_de_guitarra &mayor = parte.niveles.back();
    std::string anexo;
    if (!escribir_anexo(mayor.notas, parte.secciones, anexo, error))
        return 0;
    std::vector<nota_chart> sin_anexo;
    for (const nota_chart &n : mayor.notas)
        sin_anexo.push_back({n.trastes, n.cuadro_inicio, n.cuadro_golpe});
    std::vector<seccion_chart> secciones;
    if (!leer_anexo(reinterpret_cast<const uint8_t *>(anexo.data()), anexo.size(), sin_anexo,
                    secciones, error) ||
        !(sin_anexo == mayor.notas) || !(secciones == parte.secciones))
        std::abort();
    return 0;
}
