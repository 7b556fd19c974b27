// Songs that are Standard MIDI files: found alone or in a folder of their own
// with a song.ini, charted by the game's own arranger (parte.h) unless a chart
// lies beside them, and proven playable by the validator.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "arreglo/parte.h"
#include "arreglo/smf.h"
#include "arreglo/sostenidos_midi.h"
#include "arreglo/validador.h"
#include "biblioteca/animaciones.h"
#include "biblioteca/formatos.h"
#include "biblioteca/ini.h"
#include "biblioteca/medidas.h"
#include "biblioteca/titulo.h"
#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "datos/revision_midi.h"

namespace {

// Hashed into every MIDI song's settings in preparar_midi, so raising it changes them all: no
// cached line matches, and every MIDI song is charted again at the next start.
constexpr uint64_t VERSION_DEL_ARREGLO = 3;
// A chart that goes on this long after its music's last event is not its chart.
constexpr double SEGUNDOS_DE_HOLGURA = 2.0;

// Entries already marked tomada by another recogniser are skipped, so one file is never found as
// two songs.
bool es_midi(const entrada_de_carpeta &e)
{
    return !e.carpeta && !e.tomada && con_extension(e.nombre, {".mid", ".midi"});
}

// Drops only the last extension: "song.mid" gives "song", "a.b.dat" gives "a.b", and a name with
// no dot stays as it is. Used to pair a .dat chart with the MIDI file of the same root.
std::string raiz_de(const std::string &nombre)
{
    const size_t punto = nombre.find_last_of('.');
    return punto == std::string::npos ? nombre : nombre.substr(0, punto);
}

// Reads, charts and validates; fills s, or refuses it with its reason.
void hacer(const hallazgo &h,
           const ini_de_cancion &ini,
           uint64_t ajustes,
           cache_de_canciones &cache,
           cancion &s)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!leer_bytes(h.musica, MIDI_BYTES_MAXIMO, bytes, error))
        return rehusar(s, "the file cannot be read");
    const uint64_t musica = huella_de_bytes(bytes.data(), bytes.size());
    // The best's key comes from the file's bytes, not its path, so a renamed or moved file keeps
    // its best.
    s.clave = "song-" + cifra_hex(musica);
    const std::string revision = revisar_midi(bytes.data(), bytes.size());
    if (!revision.empty())
        return rehusar(s, "not a MIDI file the game can play: " + revision);
    cancion_midi midi;
    if (!leer_smf(bytes, midi, error))
        return rehusar(s, "not a MIDI file the game can play: " + error);
    s.segundos = midi.duracion;
    s.tempo = tempo_medio(midi);
    pauta d;
    // Names are matched exactly and in lower case, unlike the five-fret reader: "Name" is ignored.
    // Entries outside these are skipped without complaint.
    for (const auto &[nombre, valor] : ini.entradas) {
        if (nombre == "name") {
            if (!presentable(valor).empty())
                s.titulo = presentable(valor);
        } else if (nombre == "artist") {
            s.artista = presentable(valor);
        } else if (nombre == "difficulty" || nombre == "track" || nombre == "channel" ||
                   nombre == "min-gap" || nombre == "min-change" || nombre == "max-per-second" ||
                   nombre == "max-chord" || nombre == "lane-window") {
            if (!poner_ajuste(d, nombre, valor, error))
                return rehusar(s, "its song.ini: " + error);
            // The difficulty's raw value is shown as the song's level once poner_ajuste has
            // accepted it.
            if (nombre == "difficulty")
                s.nivel = valor;
        }
    }
    std::vector<nota_chart> notas;
    std::vector<seccion_chart> secciones;
    // A chart found beside the file takes the arranger's place; its notes are counted and
    // validated like arranged ones.
    if (!h.chart.empty()) {
        if (!leer_chart(h.chart, notas, secciones, error))
            return rehusar(s, "its chart: " + error);
    } else {
        notas = arreglar_cancion(midi, d);
        marcar_arreglo(midi, d, notas);
        secciones = secciones_del_arreglo(midi, notas);
    }
    contar_colas_y_hopos(notas, s.colas, s.hopos);
    s.notas = int(notas.size());
    if (s.notas < NOTAS_MINIMAS) {
        char motivo[160];
        // The track and channel of d are named so the player knows which part was arranged too
        // thinly; snprintf cuts the text at 159 characters.
        std::snprintf(motivo, sizeof motivo,
                      "only %d notes to play (track %d, channel %d); a song needs %d", s.notas,
                      d.pista, d.canal, NOTAS_MINIMAS);
        return rehusar(s, motivo);
    }
    const informe_chart informe = validar_chart(notas, d.reglas());
    s.por_segundo = informe.densidad_media;
    if (!informe.aprobado())
        return rehusar(s, "its chart is not playable: " + informe.fallas.front());
    // ultimo_golpe is in ticks: a 180-second MIDI allows notes up to 182 × TICKS_POR_SEGUNDO.
    if (informe.ultimo_golpe > (midi.duracion + SEGUNDOS_DE_HOLGURA) * TICKS_POR_SEGUNDO)
        return rehusar(s, "its chart does not match it: the notes go on after the music ends");
    s.vista_previa = inicio_de_vista_previa(notas);
    // The path depends on both the music's hash and the settings, so a changed song.ini or version
    // writes a new chart rather than overwriting the old one.
    s.chart = cache.ruta_de_chart(musica, ajustes);
    if (!cache.preparar() || !escribir_chart(s.chart, notas, secciones, error))
        return rehusar(s, "its chart cannot be kept: " + s.chart + " cannot be written");
    ++cache.charteadas;
}

}  // namespace

void reconocer_midi(carpeta_leida &carpeta, resultado_de_escaneo &r)
{
    std::vector<entrada_de_carpeta *> midis, charts;
    entrada_de_carpeta *ini = nullptr;
    for (entrada_de_carpeta &e : carpeta.entradas) {
        if (es_midi(e))
            midis.push_back(&e);
        else if (!e.carpeta && !e.tomada && con_extension(e.nombre, {".dat"}))
            charts.push_back(&e);
        else if (!e.carpeta && !e.tomada && strcasecmp(e.nombre.c_str(), "song.ini") == 0)
            ini = &e;
    }
    // Takes the first .dat with the MIDI's root; in a folder of exactly one song.ini, one MIDI and
    // one .dat, that .dat is taken whatever its name. Marking it tomada keeps it from being paired
    // twice.
    auto chart_de = [&](const entrada_de_carpeta &midi) -> std::string {
        for (entrada_de_carpeta *c : charts)
            if (raiz_de(c->nombre) == raiz_de(midi.nombre) ||
                (ini && midis.size() == 1 && charts.size() == 1)) {
                c->tomada = true;
                return carpeta.ruta + "/" + c->nombre;
            }
        return "";
    };
    // A song.ini with exactly one MIDI makes the folder one song; returning keeps that MIDI from
    // being listed again alone below.
    if (ini && midis.size() == 1) {
        ini->tomada = midis[0]->tomada = true;
        r.hallazgos.push_back({CANCION_MIDI,
                               carpeta.ruta,
                               carpeta.ruta + "/" + midis[0]->nombre,
                               carpeta.ruta + "/" + ini->nombre,
                               chart_de(*midis[0]),
                               {}});
        return;
    }
    if (ini && midis.empty()) {
        ini->tomada = true;
        r.rechazos.push_back(
            {carpeta.ruta + "/" + ini->nombre, "no notes.mid or MIDI file beside it to play"});
    }
    // The song.ini alone is refused; each MIDI still falls through to the loop below and is listed
    // as a song of its own.
    if (ini && midis.size() > 1) {
        ini->tomada = true;
        r.rechazos.push_back({carpeta.ruta + "/" + ini->nombre,
                              "its folder holds several MIDI files, so it names none of them"});
    }
    for (entrada_de_carpeta *m : midis) {
        m->tomada = true;
        const std::string ruta = carpeta.ruta + "/" + m->nombre;
        // A lone MIDI's place is its own path and it brings no song.ini, so only its file name can
        // title it.
        r.hallazgos.push_back({CANCION_MIDI, ruta, ruta, "", chart_de(*m), {}});
    }
}

void preparar_midi(const hallazgo &h, cache_de_canciones &cache, cancion &s)
{
    s.tipo = CANCION_MIDI;
    s.lugar = h.lugar;
    s.musica = h.musica;
    // A MIDI file's track names say little (a sequencer's "TTsong"): its
    // file's name is the title, unless its song.ini names one.
    s.titulo = titulo_de_archivo(h.musica.substr(h.musica.find_last_of('/') + 1));
    const estado_de_archivo estado = estado_de(h.musica);
    if (estado.bytes < 0)
        return rehusar(s, "the file cannot be read");
    // The stat'ed size is checked before any byte is read.
    if (estado.bytes > static_cast<long long>(MIDI_BYTES_MAXIMO))
        return rehusar(s, "the file is over 16 MB, too big for a song");
    ini_de_cancion ini;
    std::string motivo;
    // With no song.ini, ini stays empty and the settings rest only on the chart's state and the
    // version.
    if (!h.ini.empty() && !leer_ini(h.ini, "song", ini, motivo))
        return rehusar(s, motivo);
    // The settings: the song.ini's bytes, the state of a chart of its own,
    // the charting code's version.
    uint64_t ajustes = huella_de_bytes(ini.bytes.data(), ini.bytes.size());
    // With no chart the default state, bytes -1, is hashed, so a chart put beside the file later
    // changes the settings.
    const estado_de_archivo chart = h.chart.empty() ? estado_de_archivo{} : estado_de(h.chart);
    ajustes = huella_de_bytes(&chart, sizeof chart, ajustes);
    ajustes = huella_de_bytes(&VERSION_DEL_ARREGLO, sizeof VERSION_DEL_ARREGLO, ajustes);
    // hacer is handed over with the song.ini already read here, so it is not read a second time;
    // per cache.h, a song whose state and settings are unchanged is taken from the cache without
    // reading its file.
    preparar_con_cache(h, estado, ajustes, cache, s,
                       [&](cancion &hecha) { hacer(h, ini, ajustes, cache, hecha); });
    // Computed after preparar_con_cache, from the tempo and length the song holds at that point.
    s.senales = senales_por_tempo(s.tempo, s.segundos);
}
