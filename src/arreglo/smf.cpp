// Standard MIDI File reader (smf.h).
#include "arreglo/smf.h"

#include "comun/big_endian.h"
#include "datos/notas_chart.h"
#include "datos/revision_midi.h"
#include "sonido/reproductor_midi.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <tuple>

namespace {

// Big-endian reads that never leave the bytes of one chunk.
struct lector {
    const std::vector<uint8_t> &bytes;
    size_t pos;
    size_t fin;

    bool quedan(size_t n) const { return pos <= fin && n <= fin - pos; }
    bool byte(int &v)
    {
        if (!quedan(1))
            return false;
        v = bytes[pos++];
        return true;
    }
    bool palabra(int n, uint32_t &v)
    {
        if (!quedan(size_t(n)))
            return false;
        v = big_endian(&bytes[pos], n);
        pos += size_t(n);
        return true;
    }
    // Variable-length quantity: 7 bits a byte, high bit set on all but the
    // last; at most four bytes.
    bool cantidad(uint32_t &v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            int b;
            if (!byte(b))
                return false;
            v = v << 7 | uint32_t(b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
};

struct cambio_de_tempo {
    long tick;
    uint32_t microsegundos_por_negra;
};

// A note-on or note-off as read, before the tempo map is known.
struct evento_nota {
    long tick;
    int pista, canal, altura, velocidad;  // velocidad 0: the note ends
};

// Turns file ticks into seconds through the tempo map, as the library's
// MIDI player times them: 120 BPM until the first tempo event, as the
// standard says, and each file tick a whole number of the library's timer
// units (reproductor_midi.h). The player truncates twice, so at 120 BPM
// and 480 ticks a beat a beat lasts 0.49964 s, not 0.5: over a three-minute
// song the music runs 130 ms, five ticks, ahead of a chart timed by the
// nominal tempo.
class reloj_midi {
public:
    reloj_midi(int division, std::vector<cambio_de_tempo> tempos) : division(division)
    {
        std::stable_sort(
            tempos.begin(), tempos.end(),
            [](const cambio_de_tempo &a, const cambio_de_tempo &b) { return a.tick < b.tick; });
        // Until the first tempo event the player counts half a second a beat
        // without the truncations of a tempo.
        tramos.push_back({0, 0.0, division > 0 ? UNIDADES_POR_SEGUNDO / 2 / division : 0});
        for (const cambio_de_tempo &c : tempos) {
            const tramo &ultimo = tramos.back();
            const double inicio =
                ultimo.segundos + segundos_de(c.tick - ultimo.tick, ultimo.unidades);
            const long unidades = unidades_por_tick_midi(c.microsegundos_por_negra, division);
            if (c.tick == ultimo.tick)
                tramos.back().unidades = unidades;
            else
                tramos.push_back({c.tick, inicio, unidades});
        }
    }

    double segundos(long tick) const
    {
        if (division < 0) {
            // SMPTE: the high byte is minus the frames per second (29 means
            // 29.97), the low byte ticks per frame; tempo plays no part.
            const int por_segundo = -(division >> 8);
            const double fps = por_segundo == 29 ? 29.97 : por_segundo;
            return tick / (fps * (division & 0xFF));
        }
        auto t = std::upper_bound(tramos.begin(), tramos.end(), tick,
                                  [](long x, const tramo &s) { return x < s.tick; });
        --t;
        return t->segundos + segundos_de(tick - t->tick, t->unidades);
    }

private:
    struct tramo {
        long tick;
        double segundos;
        long unidades;  // timer units per file tick
    };
    int division;
    std::vector<tramo> tramos;

    static double segundos_de(long ticks, long unidades)
    {
        return double(ticks) * double(unidades) / UNIDADES_POR_SEGUNDO;
    }
};

bool leer_pista(lector &r,
                int pista,
                std::vector<evento_nota> &notas,
                std::vector<cambio_de_tempo> &tempos,
                std::vector<texto_midi> &textos,
                std::string &nombre,
                long &ultimo_tick,
                long &primer_tick,
                std::string &error)
{
    long tick = 0;
    // Running status: the last channel status byte. It is kept across meta
    // and system exclusive events; the standard cancels it there, but some
    // files lean on it and no standard file is read differently.
    int estado = 0;
    while (r.quedan(1)) {
        uint32_t delta;
        if (!r.cantidad(delta)) {
            error = "a delta time runs past the end of the track";
            return false;
        }
        tick += long(delta);
        int b = 0;
        if (!r.byte(b)) {
            error = "a track ends between a delta time and its event";
            return false;
        }
        if (b == 0xFF) {
            int tipo;
            uint32_t largo;
            if (!r.byte(tipo) || !r.cantidad(largo) || !r.quedan(largo)) {
                error = "a meta event runs past the end of the track";
                return false;
            }
            const size_t datos = r.pos;
            r.pos += largo;
            if (tipo == 0x2F) {  // end of track
                ultimo_tick = std::max(ultimo_tick, tick);
                return true;
            }
            primer_tick = std::min(primer_tick, tick);
            if (tipo == 0x51 && largo == 3) {
                const uint32_t tempo = big_endian(&r.bytes[datos], 3);
                if (tempo > 0)
                    tempos.push_back({tick, tempo});
            } else if (tipo == 0x03 && nombre.empty()) {
                nombre.assign(r.bytes.begin() + long(datos), r.bytes.begin() + long(datos + largo));
            } else if ((tipo == 0x01 || tipo == 0x06) && textos.size() < MIDI_TEXTOS_MAXIMO) {
                textos.push_back({tick, 0.0, pista, tipo,
                                  std::string(r.bytes.begin() + long(datos),
                                              r.bytes.begin() + long(datos + largo))});
            }
        } else if (b == 0xF0 || b == 0xF7) {
            uint32_t largo;
            if (!r.cantidad(largo) || !r.quedan(largo)) {
                error = "a system exclusive event runs past the end of the track";
                return false;
            }
            r.pos += largo;
            primer_tick = std::min(primer_tick, tick);
        } else {
            int dato1;
            if (b & 0x80) {
                if (b > 0xEF) {
                    error = "a system common message inside a track";
                    return false;
                }
                estado = b;
                if (!r.byte(dato1)) {
                    error = "a channel message runs past the end of the track";
                    return false;
                }
            } else {
                if (!estado) {
                    error = "a data byte with no running status";
                    return false;
                }
                dato1 = b;
            }
            const int tipo = estado & 0xF0;
            int dato2 = 0;
            // Program change and channel pressure carry one data byte.
            if (tipo != 0xC0 && tipo != 0xD0 && !r.byte(dato2)) {
                error = "a channel message runs past the end of the track";
                return false;
            }
            primer_tick = std::min(primer_tick, tick);
            if ((tipo == 0x90 || tipo == 0x80) && notas.size() >= MIDI_EVENTOS_DE_NOTA_MAXIMO) {
                error = "the song holds more than " + std::to_string(MIDI_EVENTOS_DE_NOTA_MAXIMO) +
                        " note-ons and note-offs";
                return false;
            }
            if (tipo == 0x90 || tipo == 0x80)
                notas.push_back(
                    {tick, pista, estado & 0x0F, dato1 & 0x7F, tipo == 0x90 ? (dato2 & 0x7F) : 0});
        }
        ultimo_tick = std::max(ultimo_tick, tick);
    }
    error = "a track ends without its end-of-track event";
    return false;
}

}  // namespace

bool leer_smf(const std::vector<uint8_t> &bytes, cancion_midi &cancion, std::string &error)
{
    cancion = cancion_midi{};
    lector r{bytes, 0, bytes.size()};
    uint32_t id, largo, formato, pistas, division;
    if (!r.palabra(4, id) || id != 0x4D546864 || !r.palabra(4, largo) || largo < 6 ||
        !r.palabra(2, formato) || !r.palabra(2, pistas) || !r.palabra(2, division)) {
        error = "not a Standard MIDI File (no MThd header)";
        return false;
    }
    if (formato > 1) {
        error = "a type 2 MIDI file (independent patterns) cannot be charted";
        return false;
    }
    if (division == 0) {
        error = "the MIDI file's time division is 0";
        return false;
    }
    // SMPTE time (the high byte minus the frames a second): without ticks
    // a frame no tick has a time.
    if (int16_t(division) < 0 && (division & 0xFF) == 0) {
        error = "the MIDI file's SMPTE time division has 0 ticks a frame";
        return false;
    }
    cancion.formato = int(formato);
    cancion.division = int(int16_t(division));
    r.pos = 8 + largo;

    std::vector<evento_nota> eventos;
    std::vector<cambio_de_tempo> tempos;
    long ultimo_tick = 0;
    long primer_tick = 0x7FFFFFFF;  // lowered by every event but end of track
    bool bien = true;
    while (cancion.pistas < int(pistas) && r.quedan(8)) {
        r.palabra(4, id);
        r.palabra(4, largo);
        if (!r.quedan(largo)) {
            error = "track " + std::to_string(cancion.pistas) + " runs past the end of the file";
            bien = false;
            break;
        }
        const size_t fin = r.pos + largo;
        if (id != 0x4D54726B) {  // an unknown chunk: skipped, as the standard asks
            r.pos = fin;
            continue;
        }
        lector pista{bytes, r.pos, fin};
        std::string nombre, motivo;
        if (!leer_pista(pista, cancion.pistas, eventos, tempos, cancion.textos, nombre, ultimo_tick,
                        primer_tick, motivo)) {
            error = "track " + std::to_string(cancion.pistas) + ": " + motivo;
            bien = false;
        }
        cancion.nombres_de_pista.push_back(nombre);
        ++cancion.pistas;
        r.pos = fin;
        if (!bien)
            break;
    }
    if (bien && cancion.pistas < int(pistas)) {
        error = "the file announces " + std::to_string(pistas) + " tracks but holds " +
                std::to_string(cancion.pistas);
        bien = false;
    }

    // The player starts the song's clock with its first event; a file
    // opening with silence but no event at tick 0 starts later than tick 0.
    if (primer_tick == 0x7FFFFFFF)
        primer_tick = 0;
    for (const cambio_de_tempo &c : tempos)
        cancion.tempos.push_back({c.tick, c.microsegundos_por_negra});
    const reloj_midi reloj(cancion.division, tempos);
    const double origen = reloj.segundos(primer_tick);

    // Pair each onset with the next end of the same key on the same channel
    // and track; overlapping notes of one key end first-in, first-out.
    std::stable_sort(eventos.begin(), eventos.end(),
                     [](const evento_nota &a, const evento_nota &b) { return a.tick < b.tick; });
    std::map<std::tuple<int, int, int>, std::deque<size_t>> sonando;
    for (const evento_nota &e : eventos) {
        const auto clave = std::make_tuple(e.pista, e.canal, e.altura);
        if (e.velocidad > 0) {
            sonando[clave].push_back(cancion.notas.size());
            cancion.notas.push_back({e.tick, reloj.segundos(e.tick) - origen, 0.0, e.pista, e.canal,
                                     e.altura, e.velocidad, e.tick});
        } else {
            std::deque<size_t> &abiertas = sonando[clave];
            if (abiertas.empty())
                continue;
            nota_midi &n = cancion.notas[abiertas.front()];
            n.duracion = reloj.segundos(e.tick) - origen - n.segundos;
            n.tick_fin = e.tick;
            abiertas.pop_front();
        }
    }
    std::stable_sort(cancion.notas.begin(), cancion.notas.end(),
                     [](const nota_midi &a, const nota_midi &b) {
                         return std::tie(a.tick, a.pista, a.canal, a.altura) <
                                std::tie(b.tick, b.pista, b.canal, b.altura);
                     });
    for (texto_midi &t : cancion.textos)
        t.segundos = reloj.segundos(t.tick) - origen;
    cancion.duracion = reloj.segundos(ultimo_tick) - origen;
    return bien;
}

bool leer_smf_archivo(const std::string &ruta, cancion_midi &cancion, std::string &error)
{
    std::vector<uint8_t> bytes;
    if (!leer_bytes(ruta, MIDI_BYTES_MAXIMO, bytes, error))
        return false;
    if (!leer_smf(bytes, cancion, error)) {
        error = ruta + ": " + error;
        return false;
    }
    // A file the game would refuse to play is no song to chart.
    const std::string motivo = revisar_midi(bytes.data(), bytes.size());
    if (!motivo.empty()) {
        error = ruta + ": the game refuses this MIDI file: " + motivo;
        return false;
    }
    return true;
}
