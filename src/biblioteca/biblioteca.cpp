// The song library (biblioteca.h).
#include "biblioteca/biblioteca.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "arreglo/smf.h"
#include "arreglo/validador.h"
#include "biblioteca/cache.h"
#include "biblioteca/dificultad.h"
#include "biblioteca/formatos.h"
#include "biblioteca/lugares.h"
#include "biblioteca/medidas.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "preferencias/preferencias.h"
#include "reglamento/notas_en_tablero.h"

namespace {

constexpr const char *SECCION = "library";
// Looked at only for a game installed in the player's own directory, and only when stat finds it.
constexpr const char *CARPETA_DE_PAQUETES = "/usr/share/games/fretsonfire/data/songs";

// Entry i takes song index i from CANCIONES and SENALES; notas, segundos, tempo and the other
// measures keep their defaults until medir_las_del_juego fills them.
std::vector<cancion> canciones_del_juego()
{
    std::vector<cancion> canciones(CANCIONES_EN_LISTA);
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        cancion &s = canciones[size_t(i)];
        s.titulo = CANCIONES[i].titulo;
        s.lugar = "built-in";
        s.musica = CANCIONES[i].musica;
        s.chart = CANCIONES[i].chart;
        s.clave = CANCIONES[i].nombre;
        s.senales.assign(SENALES[i].senales, SENALES[i].senales + SENALES[i].cuantas);
    }
    return canciones;
}

std::vector<const char *> titulos_de(const std::vector<cancion> &canciones)
{
    std::vector<const char *> titulos;
    for (const cancion &s : canciones)
        titulos.push_back(s.titulo.c_str());
    return titulos;
}

// Empty when realpath cannot resolve the path, for instance a missing file; such a file is then
// not excluded from the scan.
std::string real(const std::string &ruta)
{
    char resuelta[PATH_MAX];
    return realpath(ruta.c_str(), resuelta) ? resuelta : "";
}

// The built-in songs' measures, which only the listing and a list with songs
// of one's own show; the built-in songs alone start without reading them.
void medir_las_del_juego()
{
    std::string error;
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        // Writes straight into the global library, so its first CANCIONES_EN_LISTA entries must
        // still be the built-in songs.
        cancion &s = biblioteca[size_t(i)];
        std::vector<nota_chart> notas;
        cancion_midi midi;
        if (leer_chart(s.chart, notas, error)) {
            s.notas = int(notas.size());
            s.vista_previa = inicio_de_vista_previa(notas);
            // For example, 81 notes from tick 40 to tick 840 give 80 * 40 / 800 = 4 notes a
            // second; the max(1, ...) avoids dividing by zero when every note shares one tick. A
            // file that fails to read leaves its fields unchanged.
            if (notas.size() > 1)
                s.por_segundo = (notas.size() - 1) * double(TICKS_POR_SEGUNDO) /
                                std::max(1, notas.back().cuadro_golpe - notas.front().cuadro_golpe);
        }
        if (leer_smf_archivo(s.musica, midi, error)) {
            s.segundos = midi.duracion;
            s.tempo = tempo_medio(midi);
        }
    }
}

}  // namespace

// nombres and habilitado are built from biblioteca during initialization, which in one file runs
// in declaration order, so biblioteca must stay declared first.
std::vector<cancion> biblioteca = canciones_del_juego();
std::vector<const char *> nombres = titulos_de(biblioteca);
std::deque<bool> habilitado(biblioteca.size(), true);
std::vector<rechazo> rechazados;

std::vector<std::string> carpetas_de_la_configuracion()
{
    std::vector<std::string> carpetas;
    // rfind at position 0 is a starts-with test, so any key beginning with "folder" counts.
    for (const auto &[nombre, valor] : preferencias_de_seccion(SECCION))
        if (nombre.rfind("folder", 0) == 0)
            carpetas.push_back(valor);
    return carpetas;
}

carga_de_biblioteca cargar_biblioteca(const std::string &datos_del_arbol,
                                      double segundos_de_charteo)
{
    const lugares_de_canciones lugares = lugares_ahora(datos_del_arbol);
    preparar_carpeta_propia(lugares);
    std::vector<std::string> carpetas;
    if (!lugares.propias.empty() && estado_de(lugares.propias).bytes >= 0)
        carpetas.push_back(lugares.propias);
    // The five-fret song packs Debian installs, for an installed game in the
    // player's own directory (a build tree's or a test's game lists only the
    // folders it names).
    if (lugares.del_jugador && estado_de(CARPETA_DE_PAQUETES).bytes >= 0)
        carpetas.push_back(CARPETA_DE_PAQUETES);
    for (const std::string &c : carpetas_de_la_configuracion())
        carpetas.push_back(c);
    // Canonical paths of the built-in music and charts, so a folder holding the game's own files
    // does not add them again.
    std::unordered_set<std::string> excluidos;
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        for (const char *archivo : {CANCIONES[i].musica, CANCIONES[i].chart})
            if (const std::string r = real(archivo); !r.empty())
                excluidos.insert(r);

    resultado_de_escaneo escaneo = escanear(carpetas, excluidos);
    cache_de_canciones cache(lugares.cache);
    // With SIN_LIMITE the deadline is not set, so the cache charts every new song.
    if (segundos_de_charteo < SIN_LIMITE)
        cache.hasta_cuando = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(segundos_de_charteo));
    // Truncating to the built-in songs makes a second load drop the songs of one's own found
    // before it.
    biblioteca.resize(CANCIONES_EN_LISTA);
    // Seeded with the built-in keys, so a found song sharing a built-in song's key is refused too.
    std::unordered_map<std::string, std::string> por_clave;  // key: where it was found first
    for (const cancion &s : biblioteca)
        por_clave[s.clave] = s.lugar;
    const int dificultad = leer_dificultad();
    for (const hallazgo &h : escaneo.hallazgos) {
        cancion s;
        formato_de(h.tipo)->preparar(h, cache, s);
        aplicar_dificultad(s, dificultad);
        // Only enabled songs with a key are checked: a disabled or keyless song is always added.
        // Among duplicates the first found wins and each later one is refused, naming where the
        // first was.
        if (s.habilitada && !s.clave.empty()) {
            const auto [antes, nueva] = por_clave.insert({s.clave, s.lugar});
            if (!nueva) {
                escaneo.rechazos.push_back({s.lugar, "the same music as " + antes->second});
                continue;
            }
        }
        biblioteca.push_back(std::move(s));
    }
    // Written after every song was prepared, since writing drops the index lines no lookup touched
    // in this load.
    cache.escribir();
    rechazados = std::move(escaneo.rechazos);
    if (biblioteca.size() > size_t(CANCIONES_EN_LISTA))
        medir_las_del_juego();

    // The titles' c_str pointers point into biblioteca's strings, which resize and push_back may
    // have moved, so they are rebuilt.
    nombres = titulos_de(biblioteca);
    // The built-in songs keep true; each added song then copies its own habilitada.
    habilitado.resize(CANCIONES_EN_LISTA);
    for (size_t i = CANCIONES_EN_LISTA; i < biblioteca.size(); ++i)
        habilitado.push_back(biblioteca[i].habilitada);
    return {int(biblioteca.size()) - CANCIONES_EN_LISTA, cache.charteadas};
}

void rehusar_grabaciones(const std::string &motivo)
{
    // Built-in songs are never greyed here; a song of one's own is only when enabled and played to
    // recordings.
    for (size_t i = CANCIONES_EN_LISTA; i < biblioteca.size(); ++i)
        if (biblioteca[i].habilitada && !biblioteca[i].grabaciones.empty()) {
            rehusar(biblioteca[i], motivo);
            habilitado[i] = false;
        }
}

const cancion *cancion_de(int indice)
{
    return indice >= 0 && size_t(indice) < biblioteca.size() ? &biblioteca[size_t(indice)]
                                                             : nullptr;
}

int listar_canciones(const std::string &datos_del_arbol)
{
    std::string error;
    // The validator is prepared on the current directory as its data tree.
    if (!preparar_validador(".", error)) {
        std::fprintf(stderr, "tres-trastes: %s\n", error.c_str());
        return 1;
    }
    // cargar_biblioteca measures the built-in songs only when it found songs of one's own, so with
    // none the listing measures them here.
    if (cargar_biblioteca(datos_del_arbol, SIN_LIMITE).encontradas == 0)
        medir_las_del_juego();
    for (const cancion &s : biblioteca) {
        char dificultad[32];
        // A song of several difficulties names the one it will be played at.
        if (!s.niveles.empty())
            std::snprintf(dificultad, sizeof dificultad, "%s", dificultades_marcadas(s).c_str());
        else if (!s.nivel.empty())
            std::snprintf(dificultad, sizeof dificultad, "%s", s.nivel.c_str());
        else if (s.por_segundo > 0)
            std::snprintf(dificultad, sizeof dificultad, "%.1f notes/s", s.por_segundo);
        else
            std::snprintf(dificultad, sizeof dificultad, "-");
        // A song of one's own says how its chart plays (its notes a second among it).
        const std::string figuras = s.tipo == CANCION_DEL_JUEGO ? "" : figuras_del_chart(s);
        // Without a named difficulty, a song with figures shows only them; emptying dificultad
        // also drops the ", " separator below.
        if (!figuras.empty() && s.niveles.empty() && s.nivel.empty())
            dificultad[0] = 0;
        // Rounded to the nearest second: 125.6 s gives 126 and prints as 2:06.
        const int segundos = int(s.segundos + 0.5);
        // Tails and HOPOs are named only for a chart that has them.
        char marcas[64] = "";
        if (s.colas || s.hopos)
            std::snprintf(marcas, sizeof marcas, " (%d sustains, %d HOPOs)", s.colas, s.hopos);
        std::printf(
            "%s%s%s: \"%s\", %d notes%s, %d:%02d, %s%s%s, %s%s\n", s.grupo.c_str(),
            s.grupo.empty() ? "" : ": ", s.lugar.c_str(), s.titulo.c_str(), s.notas, marcas,
            segundos / 60, segundos % 60, figuras.c_str(),
            !figuras.empty() && dificultad[0] ? ", " : "", dificultad,
            s.habilitada ? "playable" : "not playable: ", s.habilitada ? "" : s.motivo.c_str());
    }
    for (const rechazo &r : rechazados)
        std::printf("%s: refused: %s\n", r.archivo.c_str(), r.motivo.c_str());
    return 0;
}
