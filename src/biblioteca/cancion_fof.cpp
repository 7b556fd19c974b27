// Five-fret song folders: a song.ini, the chart as notes.mid's guitar part
// (guitarra.h), and the song's own recordings as Ogg Vorbis. Each difficulty
// the part offers is proven playable by the validator; the folder's group is
// named by a library.ini in a folder above it.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "arreglo/arreglo.h"
#include "arreglo/guitarra.h"
#include "arreglo/validador.h"
#include "biblioteca/dificultad.h"
#include "biblioteca/formatos.h"
#include "biblioteca/ini.h"
#include "biblioteca/titulo.h"
#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "datos/revision_midi.h"
#include "sonido/audio_ogg.h"

namespace {

// The recordings a folder may bring, mixed in this order; guitar.ogg is the lead.
constexpr const char *GRABACIONES[] = {"song.ogg", "guitar.ogg", "rhythm.ogg"};
// Folders above a song's own that may hold its group's library.ini.
constexpr int NIVELES_DE_GRUPO = 2;
// Raised whenever the charting of a guitar part, or what is learnt of such
// a song, changes: every five-fret song is charted again at the next start.
constexpr uint64_t VERSION_DE_GUITARRA = 3;

entrada_de_carpeta *archivo(carpeta_leida &carpeta, const char *nombre)
{
    for (entrada_de_carpeta &e : carpeta.entradas)
        if (!e.carpeta && !e.tomada && strcasecmp(e.nombre.c_str(), nombre) == 0)
            return &e;
    return nullptr;
}

std::string carpeta_de(const std::string &ruta)
{
    const size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? "." : ruta.substr(0, barra);
}

// The name a library.ini gives its group, "" when none. Every song below it
// asks, at every start: each file is read once while it stays unchanged.
std::string nombre_de_grupo(const std::string &ruta, const estado_de_archivo &estado)
{
    static std::unordered_map<std::string, std::pair<estado_de_archivo, std::string>> leidos;
    const auto leido = leidos.find(ruta);
    if (leido != leidos.end() && leido->second.first == estado)
        return leido->second.second;
    std::string nombre;
    ini_de_cancion ini;
    std::string motivo;
    if (leer_ini(ruta, "library", ini, motivo))
        for (const auto &[entrada, valor] : ini.entradas)
            if (strcasecmp(entrada.c_str(), "name") == 0) {
                nombre = presentable(valor);
                break;
            }
    leidos[ruta] = {estado, nombre};
    return nombre;
}

std::string grupo_de(const std::string &lugar)
{
    std::string carpeta = lugar;
    for (int i = 0; i < NIVELES_DE_GRUPO && carpeta.find('/') != std::string::npos; ++i) {
        carpeta = carpeta_de(carpeta);
        const std::string ruta = carpeta + "/library.ini";
        const estado_de_archivo estado = estado_de(ruta);
        if (estado.bytes >= 0)
            return nombre_de_grupo(ruta, estado);
    }
    return "";
}

// A song.ini's delay may move its notes by up to ten minutes either way.
constexpr long RETRASO_MAXIMO_MS = 600000;

// A whole number of milliseconds within minimo..maximo, or false.
bool milisegundos(const std::string &valor, long minimo, long maximo, long &ms)
{
    errno = 0;
    char *fin = nullptr;
    const long n = std::strtol(valor.c_str(), &fin, 10);
    if (valor.empty() || *fin != '\0' || errno != 0 || n < minimo || n > maximo)
        return false;
    ms = n;
    return true;
}

// Where its preview starts: song.ini's preview_start_time when it is a
// point of the song, else a third into it.
double vista_previa_de(const std::string &pedido, double largo)
{
    long ms = 0;
    if (milisegundos(pedido, 0, std::lround(std::ceil(largo * 1000)) - 1, ms))
        return double(ms) / 1000;
    return largo / 3;
}

// song.ini's entries for tails and HOPOs (sostenidos.h), in the file's
// ticks; true for any other entry. False, with the reason, for a bad value.
bool regla_de_guitarra(const std::string &nombre,
                       const std::string &valor,
                       reglas_de_guitarra &reglas,
                       std::string &motivo)
{
    // A tick count up to a hundred beats of the finest division.
    constexpr long TICKS_MAXIMOS = 100L * 0x7FFF;
    long ticks = 0;
    const bool hopo = strcasecmp(nombre.c_str(), "hopo_frequency") == 0;
    if (hopo || strcasecmp(nombre.c_str(), "sustain_cutoff_threshold") == 0) {
        if (!milisegundos(valor, 0, TICKS_MAXIMOS, ticks)) {
            motivo = nombre + " = " + presentable(valor) + " is no whole number of ticks";
            return false;
        }
        (hopo ? reglas.umbral_hopo : reglas.corte_de_sostenido) = ticks;
    } else if (strcasecmp(nombre.c_str(), "eighthnote_hopo") == 0) {
        reglas.hopo_de_corchea = valor == "1" || strcasecmp(valor.c_str(), "true") == 0;
    }
    return true;
}

// Reads song.ini, opens the recordings, charts and validates every
// difficulty of notes.mid's guitar part; fills s, or refuses it with its reason.
void hacer(const hallazgo &h, uint64_t ajustes, cache_de_canciones &cache, cancion &s)
{
    ini_de_cancion ini;
    std::string motivo;
    if (!leer_ini(h.ini, "song", ini, motivo))
        return rehusar(s, motivo);
    long retraso = 0;
    std::string previa;
    reglas_de_guitarra reglas;
    for (const auto &[nombre, valor] : ini.entradas) {
        if (strcasecmp(nombre.c_str(), "name") == 0 && !presentable(valor).empty())
            s.titulo = presentable(valor);
        else if (strcasecmp(nombre.c_str(), "artist") == 0)
            s.artista = presentable(valor);
        else if (strcasecmp(nombre.c_str(), "delay") == 0 &&
                 !milisegundos(valor, -RETRASO_MAXIMO_MS, RETRASO_MAXIMO_MS, retraso))
            return rehusar(s, "its song.ini: delay = " + presentable(valor) +
                                  " is no whole number of milliseconds");
        else if (strcasecmp(nombre.c_str(), "preview_start_time") == 0)
            previa = valor;
        else if (!regla_de_guitarra(nombre, valor, reglas, motivo))
            return rehusar(s, "its song.ini: " + motivo);
    }
    double largo = 0;  // of the longest recording
    for (const std::string &ruta : h.audio) {
        archivo_ogg ogg;
        if (!ogg.abrir(ruta, motivo)) {
            // The reader names the file; the folder is the song's, so its name alone says which.
            if (motivo.compare(0, ruta.size() + 2, ruta + ": ") == 0)
                motivo.erase(0, ruta.size() + 2);
            return rehusar(s, "its " + ruta.substr(ruta.find_last_of('/') + 1) + ": " + motivo);
        }
        largo = std::max(largo, ogg.segundos());
    }
    std::vector<uint8_t> bytes;
    if (!leer_bytes(h.musica, MIDI_BYTES_MAXIMO, bytes, motivo))
        return rehusar(s, "its notes.mid cannot be read");
    const uint64_t huella = huella_de_bytes(bytes.data(), bytes.size());
    parte_de_guitarra parte;
    if (!leer_guitarra(bytes, int(retraso), parte, motivo, reglas))
        return rehusar(s, motivo);
    std::string falla;
    for (int n = 0; n < NIVELES_DE_GUITARRA; ++n) {
        const nivel_de_guitarra &nivel = parte.niveles[size_t(n)];
        if (!nivel.ofrecido())
            continue;
        const informe_chart informe = validar_chart(nivel.notas, {HUECO_HUMANO, HUECO_HUMANO});
        if (!informe.aprobado()) {
            falla = std::string(NOMBRES_DE_NIVEL[size_t(n)]) + ": " + informe.fallas.front();
            continue;
        }
        s.nivel += (s.nivel.empty() ? "" : ", ") + std::string(NOMBRES_DE_NIVEL[size_t(n)]);
        // Each difficulty's best is kept apart from the others'.
        nivel_de_cancion hecho{n,
                               cache.ruta_de_chart(huella, huella_de_bytes(&n, sizeof n, ajustes)),
                               int(nivel.notas.size()),
                               informe.densidad_media,
                               double(nivel.notas.back().cuadro_golpe) / TICKS_POR_SEGUNDO,
                               "song-" + cifra_hex(huella) + "-" + nombre_de_dificultad(n)};
        contar_colas_y_hopos(nivel.notas, hecho.colas, hecho.hopos);
        if (!cache.preparar() || !escribir_chart(hecho.chart, nivel.notas, parte.secciones, motivo))
            return rehusar(s, "its chart cannot be kept: " + hecho.chart + " cannot be written");
        s.niveles.push_back(std::move(hecho));
    }
    if (s.niveles.empty())
        return rehusar(s, "no difficulty of its guitar part is playable: " + falla);
    // Recordings whose length cannot be known are as long as the longest chart.
    if (largo <= 0)
        for (const nivel_de_cancion &n : s.niveles)
            largo = std::max(largo, n.segundos);
    s.vista_previa = vista_previa_de(previa, largo);
    aplicar_dificultad(s, 0);
    s.cuadros_de_beat = parte.cuadros_de_beat;
    ++cache.charteadas;
}

}  // namespace

void reconocer_fof(carpeta_leida &carpeta, resultado_de_escaneo &r)
{
    entrada_de_carpeta *ini = archivo(carpeta, "song.ini");
    entrada_de_carpeta *notas = archivo(carpeta, "notes.mid");
    std::vector<entrada_de_carpeta *> audio;
    for (const char *nombre : GRABACIONES)
        if (entrada_de_carpeta *e = archivo(carpeta, nombre))
            audio.push_back(e);
    // Without a recording its gems are no music to play to: the folder is
    // listed greyed (preparar_fof says why), never played as a MIDI song.
    if (!ini || !notas)
        return;
    hallazgo h{CANCION_FOF,
               carpeta.ruta,
               carpeta.ruta + "/" + notas->nombre,
               carpeta.ruta + "/" + ini->nombre,
               "",
               {}};
    ini->tomada = notas->tomada = true;
    for (entrada_de_carpeta *e : audio) {
        e->tomada = true;
        h.audio.push_back(carpeta.ruta + "/" + e->nombre);
    }
    r.hallazgos.push_back(std::move(h));
}

void preparar_fof(const hallazgo &h, cache_de_canciones &cache, cancion &s)
{
    s.tipo = CANCION_FOF;
    s.lugar = h.lugar;
    s.musica = h.musica;
    s.titulo = titulo_de_carpeta(h.lugar.substr(h.lugar.find_last_of('/') + 1));
    if (h.audio.empty()) {
        s.grupo = grupo_de(h.lugar);
        return rehusar(s, "no song.ogg, guitar.ogg or rhythm.ogg");
    }
    const estado_de_archivo estado = estado_de(h.musica);
    if (estado.bytes < 0)
        return rehusar(s, "its notes.mid cannot be read");
    // The settings: song.ini's and each recording's state, the charting
    // code's version. A song none of them changed is neither read nor charted.
    const estado_de_archivo ini = estado_de(h.ini);
    uint64_t ajustes = huella_de_bytes(&ini, sizeof ini);
    for (const std::string &ruta : h.audio) {
        const estado_de_archivo ogg = estado_de(ruta);
        ajustes = huella_de_bytes(&ogg, sizeof ogg, ajustes);
    }
    ajustes = huella_de_bytes(&VERSION_DE_GUITARRA, sizeof VERSION_DE_GUITARRA, ajustes);
    preparar_con_cache(h, estado, ajustes, cache, s,
                       [&](cancion &hecha) { hacer(h, ajustes, cache, hecha); });
    s.grupo = grupo_de(h.lugar);
    // Its picture is read when it is shown, and checked then (etiqueta.h).
    if (estado_de(h.lugar + "/label.png").bytes >= 0)
        s.etiqueta = h.lugar + "/label.png";
    if (!s.habilitada)
        return;
    s.grabaciones = h.audio;
    for (size_t i = 0; i < h.audio.size(); ++i)
        if (strcasecmp(h.audio[i].substr(h.audio[i].find_last_of('/') + 1).c_str(), "guitar.ogg") ==
            0)
            s.principal = int(i);
}
