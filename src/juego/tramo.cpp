// The stretch of a song a practice plays (tramo.h).
#include "juego/tramo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "arreglo/arreglo.h"
#include "comun/segundos.h"
#include "juego/pista_midi.h"

namespace {

// A tune without a tempo event plays at 120 beats a minute.
constexpr uint32_t TEMPO_POR_DEFECTO = 500000;  // microseconds a quarter note
// The last section of a loop ends a second after its last note.
constexpr int CUADROS_TRAS_LA_ULTIMA = TICKS_POR_SEGUNDO;
// The count-in's clicks: a side stick on the percussion channel.
constexpr unsigned char CANAL_PERCUSION = 9, CLICK = 37, FUERZA_CLICK = 100;
// Controller 123 is the MIDI standard's All Notes Off; it is sent on every channel where a loop
// ends.
constexpr unsigned char CONTROL_NOTAS_FUERA = 123;

}  // namespace

// Sorts stably by tick, keeps one section per tick and drops those before tick 1. For example,
// ticks 50, 0, 50 and 20 come out as 20 and 50, the 50 being the one listed first.
std::vector<seccion_chart> secciones_en_orden(std::vector<seccion_chart> secciones)
{
    std::stable_sort(
        secciones.begin(), secciones.end(),
        [](const seccion_chart &a, const seccion_chart &b) { return a.cuadro < b.cuadro; });
    secciones.erase(std::unique(secciones.begin(), secciones.end(),
                                [](const seccion_chart &a, const seccion_chart &b) {
                                    return a.cuadro == b.cuadro;
                                }),
                    secciones.end());
    // A stretch starting at tick 0 would not count as active (tramo::activo), so sections there or
    // earlier cannot be practised and are left out of the numbering.
    secciones.erase(secciones.begin(),
                    std::find_if(secciones.begin(), secciones.end(),
                                 [](const seccion_chart &s) { return s.cuadro >= 1; }));
    return secciones;
}

namespace {

// Builds the stretch of ordered section i. An index past the end, or a section starting after
// ultimo, gives the empty stretch, which plays from the song's start.
tramo tramo_de_orden(const std::vector<seccion_chart> &secciones,
                     size_t i,
                     bool vuelta,
                     int ultimo)
{
    if (i >= secciones.size() || secciones[i].cuadro > ultimo)
        return {};
    tramo t;
    t.desde = secciones[i].cuadro;
    t.vuelta = vuelta;
    t.nombre = secciones[i].nombre;
    const int fin = ultimo + CUADROS_TRAS_LA_ULTIMA;
    // A loop ends where the next section starts, but never later than CUADROS_TRAS_LA_ULTIMA after
    // the last note's due tick; the last section always ends there.
    t.hasta = i + 1 < secciones.size() ? std::min(secciones[i + 1].cuadro, fin) : fin;
    return t;
}

// The tune's tempo map in its own ticks: seconds at a tick and back.
struct mapa_de_tempo {
    // Ticks per quarter note, from the tune's header. leer_mapa refuses a map where it is not
    // positive, so the divisions below never divide by zero.
    int division = 0;
    // Pairs of a tick and the microseconds a quarter note lasts from that tick on.
    std::vector<std::pair<long, uint32_t>> tempos;  // sorted; one at tick 0

    // Adds each tempo's span up to tick, as ticks times microseconds per tick. With division 480
    // and 500000 from tick 0, tick 960 is 960 * 500000 / 480 microseconds, 1 s. The loop stops at
    // the first tempo that starts at or past tick.
    double segundos(long tick) const
    {
        double us = 0;
        for (size_t i = 0; i < tempos.size(); ++i) {
            const long fin = i + 1 < tempos.size() ? std::min(tick, tempos[i + 1].first) : tick;
            if (fin <= tempos[i].first)
                break;
            us += double(fin - tempos[i].first) * tempos[i].second / division;
        }
        return us / 1e6;
    }
    // Inverse of segundos: whole spans are taken off the time until it falls inside one, the last
    // span being open-ended. With division 480, 500000 from tick 0 and 250000 from tick 480, the
    // first span lasts 0.5 s. So 0.75 s leaves 0.25 s at about 520.8 microseconds a tick, 480
    // ticks past it: tick 960.
    double tick(double segundos) const
    {
        double us = segundos * 1e6;
        for (size_t i = 0; i < tempos.size(); ++i) {
            const double por_tick = double(tempos[i].second) / division;
            if (i + 1 < tempos.size()) {
                const double tramo_us = double(tempos[i + 1].first - tempos[i].first) * por_tick;
                if (us >= tramo_us) {
                    us -= tramo_us;
                    continue;
                }
            }
            return tempos[i].first + us / por_tick;
        }
        // Reached only with no tempos, which leer_mapa never leaves.
        return 0;
    }
    // The last tempo starting at or before tick; the list is sorted, so later entries override
    // earlier ones.
    uint32_t tempo_en(long tick) const
    {
        uint32_t tempo = TEMPO_POR_DEFECTO;
        for (const auto &[en, t] : tempos)
            if (en <= tick)
                tempo = t;
        return tempo;
    }
};

// Collects the set-tempo events of every track. Returns false when the division is not positive or
// a track cannot be read through.
bool leer_mapa(const MIDI *musica, mapa_de_tempo &mapa)
{
    mapa.division = musica->divisions;
    if (mapa.division <= 0)
        return false;
    for (const auto &pista : musica->track)
        if (pista.data && !recorrer_pista(pista.data, pista.len, [&](const evento_de_pista &e) {
                // Meta type 0x51 with length byte 3 at datos[1]; the three bytes after it are the
                // tempo, most significant first.
                if (e.meta() == 0x51 && e.largo == 5 && e.datos[1] == 3)
                    mapa.tempos.push_back(
                        {e.tick, uint32_t(e.datos[2]) << 16 | uint32_t(e.datos[3]) << 8 | e.datos[4]});
            }))
            return false;
    // Tempos from several tracks are merged in tick order; the sort is stable, so ones at the same
    // tick keep the order the tracks gave them.
    std::stable_sort(mapa.tempos.begin(), mapa.tempos.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // segundos and tick count from tick 0, so a tune whose first tempo comes later plays at the
    // default until then.
    if (mapa.tempos.empty() || mapa.tempos.front().first > 0)
        mapa.tempos.insert(mapa.tempos.begin(), {0, TEMPO_POR_DEFECTO});
    return true;
}

// The tune's tick heard at chart tick cuadro.
double tick_de_cuadro(const mapa_de_tempo &mapa, int cuadro)
{
    // Chart tick cuadro, less RETRASO_DE_LECTURA, is read as seconds on the tune's clock and
    // turned into the tune's tick.
    return mapa.tick(double(cuadro - RETRASO_DE_LECTURA) / TICKS_POR_SEGUNDO);
}

// Writes one event as a delta time from antes followed by its bytes, then moves antes to tick.
// Calls must come in tick order, as the delta is cast to unsigned.
void evento(std::vector<unsigned char> &salida,
            long &antes,
            long tick,
            std::initializer_list<unsigned char> bytes)
{
    escribir_numero(salida, (unsigned long)(tick - antes));
    antes = tick;
    salida.insert(salida.end(), bytes);
}

bool es_texto(const evento_de_pista &e) { return e.meta() >= 0x01 && e.meta() <= 0x07; }
// The top three bits 100 match note-off (0x8n) and note-on (0x9n) alike.
bool es_nota(const evento_de_pista &e) { return (e.estado & 0xE0) == 0x80; }

}  // namespace

tramo tramo_de_seccion(std::vector<seccion_chart> secciones, int seccion, bool vuelta, int ultimo)
{
    // -1, or any negative number, asks for the song's start.
    if (seccion < 0)
        return {};
    return tramo_de_orden(secciones_en_orden(std::move(secciones)), size_t(seccion), vuelta, ultimo);
}

tramo tramo_de_pausa(std::vector<seccion_chart> secciones, int ahora, bool vuelta, int ultimo)
{
    const std::vector<seccion_chart> orden = secciones_en_orden(std::move(secciones));
    const auto despues =
        std::upper_bound(orden.begin(), orden.end(), ahora,
                         [](int c, const seccion_chart &s) { return c < s.cuadro; });
    if (despues != orden.begin())
        return tramo_de_orden(orden, size_t(despues - orden.begin() - 1), vuelta, ultimo);
    const int desde = ahora - CUADROS_ANTES_DE_LA_PAUSA;
    // A pause within the first CUADROS_ANTES_DE_LA_PAUSA of the song, or so late that the start
    // would follow ultimo, gives the song's start.
    if (desde < 1 || desde > ultimo)
        return {};
    tramo t;
    t.desde = desde;
    t.vuelta = vuelta;
    t.hasta = std::min(ahora, ultimo + CUADROS_TRAS_LA_ULTIMA);
    // The stretch is named by its start as minutes and seconds, with the seconds padded to two
    // digits: a start 65 s in reads 1:05.
    const int segundos = desde / TICKS_POR_SEGUNDO;
    t.nombre = std::to_string(segundos / 60) + ":" + (segundos % 60 < 10 ? "0" : "") +
               std::to_string(segundos % 60);
    return t;
}

// Works out the stretch's ticks in the tune and builds every track anew in memory. The new tracks
// are swapped in only once all are built, so any false return leaves musica unchanged.
bool recortar_tonada(MIDI *musica, const tramo &t, int &cuadro_inicial)
{
    mapa_de_tempo mapa;
    if (!musica || !t.activo() || !leer_mapa(musica, mapa))
        return false;
    // A beat is a quarter note, division ticks.
    const long beat = mapa.division;
    // The beat the section starts on (a hair late, a chart tick rounded it).
    const long desde = long(std::floor((tick_de_cuadro(mapa, t.desde) + beat / 8.0) / beat)) * beat;
    long hasta = 0;
    // A loop's end snaps to the nearest beat when within an eighth of one, and otherwise rounds
    // up: with beat 480, 2395 gives 2400 and 2300 gives 2300. A stretch that is not looped keeps
    // hasta 0 and runs to the tune's end.
    if (t.vuelta) {
        const double fin = tick_de_cuadro(mapa, t.hasta);
        const double cercano = std::round(fin / beat) * beat;
        hasta = long(std::abs(fin - cercano) <= beat / 8.0 ? cercano : std::ceil(fin));
        // A loop with no length is refused.
        if (hasta <= desde)
            return false;
    }
    // The count-in lasts one bar at the tempo it opens on, and a little
    // more, less than a clock tick, so that the stretch starts on a tick.
    const uint32_t tempo = mapa.tempo_en(desde);
    const double inicio = mapa.segundos(desde);
    const double cuenta = double(BEATS_DE_CUENTA) * tempo / 1e6;
    const double desde_el_reloj = (inicio - cuenta) * TICKS_POR_SEGUNDO;
    // The clock starts on the whole tick at or before the count-in's start. relleno is the part of
    // a tick left over, in tune ticks at the opening tempo, played as silence first. If
    // desde_el_reloj is 812.4, reloj is 812 and relleno holds 0.4 of a clock tick.
    const int reloj = int(std::floor(desde_el_reloj));
    const long relleno =
        std::lround((desde_el_reloj - reloj) / TICKS_POR_SEGUNDO * 1e6 * beat / tempo);
    const long entrada = BEATS_DE_CUENTA * beat + relleno;  // the stretch's tick in the cut tune

    // One new byte stream per track. Tracks after the first with no data are skipped and stay
    // empty; track 0 is always built, since it carries the tempo and the clicks.
    std::vector<std::vector<unsigned char>> pistas(MIDI_TRACKS);
    bool algo = false;
    for (int p = 0; p < MIDI_TRACKS; ++p) {
        const auto &pista = musica->track[p];
        if (!pista.data && p > 0)
            continue;
        std::vector<unsigned char> &salida = pistas[size_t(p)];
        long antes = 0;
        // Every event is written with its own status byte, so none relies on a running status.
        auto copiar = [&](const evento_de_pista &e, long tick) {
            escribir_numero(salida, (unsigned long)(tick - antes));
            antes = tick;
            salida.push_back(e.estado);
            salida.insert(salida.end(), e.datos, e.datos + e.largo);
        };
        // Events from desde on wait here, so the count-in written to track 0 first stays in tick
        // order.
        std::vector<evento_de_pista> dentro;
        if (pista.data &&
            !recorrer_pista(pista.data, pista.len, [&](const evento_de_pista &e) {
                // Each track gets its own end below and track 0 a single tempo. So old ends and
                // every tempo change are left out, as is anything at or past a loop's end.
                if (e.meta() == 0x2F || e.meta() == 0x51 || (hasta && e.tick >= hasta))
                    return;
                if (e.tick >= desde)
                    dentro.push_back(e);
                else if (!es_nota(e) && !es_texto(e))
                    copiar(e, 0);  // the instruments and controls the stretch starts with
            }))
            return false;
        // Track 0 opens with the stretch's tempo, then BEATS_DE_CUENTA clicks a beat apart after
        // relleno, each let go a quarter of a beat later.
        if (p == 0) {
            evento(salida, antes, 0,
                   {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)});
            for (long b = 0; b < BEATS_DE_CUENTA; ++b) {
                evento(salida, antes, relleno + b * beat,
                       {uint8_t(0x90 | CANAL_PERCUSION), CLICK, FUERZA_CLICK});
                evento(salida, antes, relleno + b * beat + beat / 4,
                       {uint8_t(0x80 | CANAL_PERCUSION), CLICK, 0});
            }
        }
        for (const evento_de_pista &e : dentro) {
            // Shifted so desde lands at entrada, after the count-in.
            copiar(e, entrada + e.tick - desde);
            // Only a note event inside the stretch makes it worth playing.
            algo = algo || es_nota(e);
        }
        // entrada + hasta - desde is where the loop's end falls in the cut tune.
        if (p == 0 && hasta) {
            // A loop's last notes stop at its end; half a beat later the
            // tune ends, so the last strikes are still judged.
            for (unsigned char c = 0; c < 16; ++c)
                evento(salida, antes, entrada + hasta - desde,
                       {uint8_t(0xB0 | c), CONTROL_NOTAS_FUERA, 0});
            evento(salida, antes, entrada + hasta - desde + beat / 2, {0xFF, 0x2F, 0x00});
        } else {
            // Every other track ends right after its last event.
            evento(salida, antes, antes, {0xFF, 0x2F, 0x00});
        }
    }
    // A stretch with no notes is refused before anything is changed.
    if (!algo)
        return false;
    // The library frees a track's data with free(): the new ones are malloc'd,
    // all of them before any is put in, so a refusal leaves the tune whole.
    std::vector<unsigned char *> nuevas(MIDI_TRACKS, nullptr);
    for (int p = 0; p < MIDI_TRACKS; ++p) {
        const std::vector<unsigned char> &nueva = pistas[size_t(p)];
        if (nueva.empty())
            continue;
        nuevas[size_t(p)] = static_cast<unsigned char *>(std::malloc(nueva.size()));
        if (!nuevas[size_t(p)]) {
            for (unsigned char *d : nuevas)
                std::free(d);
            return false;
        }
        std::memcpy(nuevas[size_t(p)], nueva.data(), nueva.size());
    }
    // Only now is each rebuilt track swapped in, its old data freed.
    for (int p = 0; p < MIDI_TRACKS; ++p) {
        if (!nuevas[size_t(p)])
            continue;
        std::free(musica->track[p].data);
        musica->track[p].data = nuevas[size_t(p)];
        musica->track[p].len = int(pistas[size_t(p)].size());
    }
    // The clock starts at reloj; relleno covers the fraction of a tick before the first click.
    cuadro_inicial = reloj;
    return true;
}

// Counts the beats at or before desde and steps BEATS_DE_CUENTA back from the last of them. Beats
// at 0, 50, 100, 150, 200 and 250 with desde 260 give 6 beats and index 1, tick 50. With four or
// fewer beats, two seconds' worth of ticks is taken off instead; the clamp keeps the result
// between 0 and desde.
int inicio_de_grabacion(const tramo &t, const std::vector<int> &cuadros_de_beat)
{
    if (!t.activo())
        return 0;
    // The beats at or before the section's start, a hair late as a chart
    // tick rounds it.
    const long hasta = std::upper_bound(cuadros_de_beat.begin(), cuadros_de_beat.end(), t.desde) -
                       cuadros_de_beat.begin();
    const int cuenta = hasta > BEATS_DE_CUENTA ? cuadros_de_beat[size_t(hasta - 1 - BEATS_DE_CUENTA)]
                                               : t.desde - 2 * TICKS_POR_SEGUNDO;
    return std::clamp(cuenta, 0, t.desde);
}

// Notes due before desde, or at or past a loop's hasta, are removed. Those woken at or before
// cuadro_inicial start active, already risen one step per tick up to the first step at
// cuadro_inicial + 1. A note woken at 98 with cuadro_inicial 100 is 3 steps, 3 * PIXELES_POR_PASO,
// above Y_ENTRADA.
void notas_del_tramo(std::vector<golpe> &notas, const tramo &t, int cuadro_inicial)
{
    if (!t.activo())
        return;
    notas.erase(std::remove_if(notas.begin(), notas.end(),
                               [&](const golpe &n) {
                                   return n.cuadro_golpe < t.desde ||
                                          (t.vuelta && n.cuadro_golpe >= t.hasta);
                               }),
                notas.end());
    for (golpe &n : notas)
        if (n.cuadro_inicio <= cuadro_inicial) {
            n.activo = true;
            n.y = Y_ENTRADA - (cuadro_inicial + 1 - n.cuadro_inicio) * PIXELES_POR_PASO;
        }
}
