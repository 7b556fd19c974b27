// Tails, HOPOs and sections of a charted MIDI song (sostenidos_midi.h).
#include "arreglo/sostenidos_midi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "arreglo/guitarra.h"
#include "datos/anexo_chart.h"
#include "comun/segundos.h"

namespace {

// True when exactly one bit of trastes is set: 4 gives true, while 6 (two lanes) and 0 (no lane)
// give false.
bool un_carril(int trastes) { return trastes && !(trastes & (trastes - 1)); }

// The seconds of one beat at the given moment, by the tempo map as written.
double beat_en(const cancion_midi &cancion, double segundos)
{
    // With no usable division the ticks have no beat length, so every beat is taken as half a
    // second.
    if (cancion.division <= 0)
        return 0.5;
    // The beat length in force before any tempo event, in microseconds a quarter.
    uint32_t tempo = 500000;
    // The tempo in force: the last event at or before that moment.
    std::vector<std::pair<long, uint32_t>> tempos = cancion.tempos;
    // Each call sorts its own copy of the tempo list. The stable sort keeps file order for events
    // on one tick, so the last of them wins in the loop below.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[tick, t] : tempos) {
        if (segundos_de_tick(cancion, tick) > segundos)
            break;
        tempo = t;
    }
    // Converts microseconds to seconds: a tempo of 600000 gives a 0.6 s beat.
    return tempo / 1e6;
}

}  // namespace

void marcar_arreglo(const cancion_midi &cancion,
                    const pauta &d,
                    std::vector<nota_chart> &notas)
{
    // Each chart note's longest source note, matched by its due tick.
    const std::vector<nota_midi> parte = notas_de_la_parte(cancion, d);
    // A chart note matched by no part note keeps a length of 0, so it gets no tail, and a
    // half-second beat.
    std::vector<double> largos(notas.size(), 0.0), beats(notas.size(), 0.5);
    size_t k = 0;
    // k only moves forward, so this matching relies on both lists rising by due tick. A part note
    // whose tick falls between two chart notes matches neither.
    for (const nota_midi &n : parte) {
        const int golpe = cuadro_de_golpe(n.segundos);
        while (k < notas.size() && notas[k].cuadro_golpe < golpe)
            ++k;
        if (k == notas.size())
            break;
        if (notas[k].cuadro_golpe == golpe) {
            largos[k] = std::max(largos[k], n.duracion);
            // The beat is that of the last part note on this tick, while the length is the longest
            // of them.
            beats[k] = beat_en(cancion, n.segundos);
        }
    }
    const double cuadros_por_segundo = TICKS_POR_SEGUNDO;
    for (size_t i = 0; i < notas.size(); ++i) {
        nota_chart &n = notas[i];
        const double beat = beats[i];
        // A long note holds to its end, or a sixteenth before the next note.
        if (largos[i] >= BEATS_DE_NOTA_LARGA * beat) {
            // For instance, at 40 chart ticks a second with a 0.5 s beat: a 0.5 s note due at 100
            // ends at 120. A next note at 115 clips it to 115 − 5 = 110.
            int fin = n.cuadro_golpe + int(std::lround(largos[i] * cuadros_por_segundo));
            if (i + 1 < notas.size())
                fin = std::min(fin, notas[i + 1].cuadro_golpe -
                                        int(std::lround(beat / 4 * cuadros_por_segundo)));
            // largo is also capped so the tail stays within 0xFFFF. It is 0 or less when the next
            // note comes within a sixteenth, and then no tail is set.
            const int largo = std::min(fin - n.cuadro_golpe, 0xFFFF - n.cuadro_golpe);
            if (largo > 0) {
                n.largo = largo;
                n.cola = n.trastes;
                // The slack is a sixteenth, held below half the tail: a largo of 5 gets 2.
                n.holgura = std::max(
                    0, std::min(int(std::lround(beat / 4 * cuadros_por_segundo)), (largo - 1) / 2));
            }
        }
        // A fast run: within a third of a beat of the note before, and
        // within CUADROS_DE_CORRIDA, on another single lane.
        const int hueco = i > 0 ? n.cuadro_golpe - notas[i - 1].cuadro_golpe : 0;
        // The gap must pass both caps. With 40 ticks a second and a 0.5 s beat, a third of a beat
        // rounds to 7, so a gap of 7 qualifies. Marks on notes that fail are left unchanged.
        if (i > 0 && un_carril(n.trastes) && un_carril(notas[i - 1].trastes) &&
            n.trastes != notas[i - 1].trastes && hueco <= CUADROS_DE_CORRIDA &&
            hueco <= std::lround(beat / 3 * cuadros_por_segundo))
            n.marcas = MARCA_HOPO;
    }
}

std::vector<seccion_chart> secciones_del_arreglo(const cancion_midi &cancion,
                                                 const std::vector<nota_chart> &notas)
{
    std::vector<seccion_chart> secciones;
    // Control and non-ASCII bytes become spaces. The length cap counts characters before trimming,
    // so leading spaces use up room.
    auto nombre_limpio = [](const std::string &texto) {
        std::string nombre;
        for (char c : texto)
            if (nombre.size() < SECCION_NOMBRE_MAXIMO)
                nombre += (c < 0x20 || c >= 0x7F) ? ' ' : c;
        nombre.erase(0, nombre.find_first_not_of(' '));
        while (!nombre.empty() && nombre.back() == ' ')
            nombre.pop_back();
        return nombre;
    };
    for (const texto_midi &t : cancion.textos) {
        const std::string nombre = nombre_limpio(t.texto);
        const int cuadro = cuadro_de_golpe(t.segundos);
        // Only marker events (type 6) are taken; plain text events are ignored.
        if (t.tipo == 6 && !nombre.empty() && cuadro >= 1 && cuadro <= 0xFFFF)
            secciones.push_back({cuadro, nombre});
    }
    std::stable_sort(
        secciones.begin(), secciones.end(),
        [](const seccion_chart &a, const seccion_chart &b) { return a.cuadro < b.cuadro; });
    // Bar sections are made only when no marker survived, the chart has notes and the file has a
    // division.
    if (secciones.empty() && !notas.empty() && cancion.division > 0) {
        const long ultimo =
            std::max_element(cancion.notas.begin(), cancion.notas.end(),
                             [](const nota_midi &a, const nota_midi &b) { return a.tick < b.tick; })
                ->tick;
        // Four beats a bar: a division of 480 gives 4 × 480 × 8 = 15360 ticks per section.
        const long compases = 4L * cancion.division * COMPASES_POR_SECCION;
        // This offset is added to each bar's time so the bars fall on the same clock as the notes'
        // segundos.
        const double origen =
            cancion.notas.front().segundos - segundos_de_tick(cancion, cancion.notas.front().tick);
        // Starts at tick 0 and includes the last note's tick, numbering the sections 1, 9, 17, and
        // so on.
        for (long tick = 0, bar = 1; tick <= ultimo;
             tick += compases, bar += COMPASES_POR_SECCION) {
            const int cuadro = cuadro_de_golpe(segundos_de_tick(cancion, tick) + origen);
            if (cuadro >= 1 && cuadro <= 0xFFFF)
                secciones.push_back({cuadro, "Bar " + std::to_string(bar)});
        }
    }
    // The list is sorted first, so the earliest sections are the ones kept.
    if (secciones.size() > SECCIONES_MAXIMAS)
        secciones.resize(SECCIONES_MAXIMAS);
    return secciones;
}
