// Tails, HOPOs and sections of a five-fret chart (sostenidos.h).
#include "arreglo/sostenidos.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "arreglo/arreglo.h"
#include "arreglo/guitarra.h"
#include "datos/anexo_chart.h"
#include "comun/segundos.h"

namespace {

// The key that makes a tap at every difficulty.
constexpr int TECLA_DE_TAP = 104;
// Above a difficulty's green: the keys forcing a HOPO and a strum.
constexpr int SOBRE_VERDE_HOPO = 5, SOBRE_VERDE_RASGUEO = 6;

bool un_carril(int trastes) { return trastes && !(trastes & (trastes - 1)); }

// "[section verse_1]", "[prc_verse_1]" or "[section Verse 1]" to "Verse 1"; "" for other events.
std::string nombre_de_seccion(const std::string &texto)
{
    if (texto.size() < 3 || texto.front() != '[' || texto.back() != ']')
        return "";
    std::string dentro = texto.substr(1, texto.size() - 2);
    for (const char *prefijo : {"section ", "prc_"})
        if (dentro.rfind(prefijo, 0) == 0) {
            std::string nombre;
            for (char c : dentro.substr(std::char_traits<char>::length(prefijo)))
                if (nombre.size() < SECCION_NOMBRE_MAXIMO)
                    nombre += (c == '_' || c < 0x20 || c >= 0x7F) ? ' ' : c;
            while (!nombre.empty() && nombre.back() == ' ')
                nombre.pop_back();
            nombre.erase(0, nombre.find_first_not_of(' '));
            if (!nombre.empty())
                nombre[0] = char(std::toupper(static_cast<unsigned char>(nombre[0])));
            return nombre;
        }
    return "";
}

}  // namespace

std::vector<int>
forzados(const cancion_midi &cancion, int pista, int verde, const std::vector<long> &ticks)
{
    std::vector<int> forzada(ticks.size(), 0);
    for (const nota_midi &n : cancion.notas) {
        if (n.pista != pista)
            continue;
        const int marca = n.altura == verde + SOBRE_VERDE_HOPO      ? FORZAR_HOPO
                          : n.altura == verde + SOBRE_VERDE_RASGUEO ? FORZAR_RASGUEO
                          : n.altura == TECLA_DE_TAP                ? FORZAR_TAP
                                                                    : 0;
        if (!marca)
            continue;
        // It forces the gems that start while it sounds; a forcing note of
        // no length, the gems of its own tick. One with no gem forces nothing.
        const long hasta = std::max(n.tick_fin, n.tick + 1);
        for (auto t = std::lower_bound(ticks.begin(), ticks.end(), n.tick);
             t != ticks.end() && *t < hasta; ++t)
            forzada[size_t(t - ticks.begin())] |= marca;
    }
    return forzada;
}

void marcar_colas_y_hopos(const cancion_midi &cancion,
                          double retraso,
                          const reglas_de_guitarra &reglas,
                          const std::vector<origen_de_nota> &origenes,
                          std::vector<nota_chart> &notas)
{
    const long beat = std::max(1, cancion.division > 0 ? cancion.division : 480);
    const long umbral = reglas.umbral_hopo >= 0  ? reglas.umbral_hopo
                        : reglas.hopo_de_corchea ? beat / 2 + 1
                                                 : beat / 3 + 1;
    const long corte = reglas.corte_de_sostenido >= 0 ? reglas.corte_de_sostenido : beat / 12;
    const long semicorchea = beat / 4;
    auto cuadro = [&](long tick) {
        return cuadro_de_golpe(segundos_de_tick(cancion, tick) + retraso);
    };

    for (size_t i = 0; i < notas.size(); ++i) {
        nota_chart &n = notas[i];
        const origen_de_nota &o = origenes[i];
        // The tail: the lanes whose notes sound a cut's length or more, to
        // the longest of them, ended a sixteenth before the next note that
        // shares one of its lanes.
        int cola = 0;
        long fin = 0;
        for (int carril = 0; carril < 3; ++carril)
            if ((n.trastes >> carril & 1) && o.fin[carril] - o.tick >= std::max(corte, 1L)) {
                cola |= 1 << carril;
                fin = std::max(fin, o.fin[carril]);
            }
        for (size_t j = i + 1; cola && j < notas.size() && origenes[j].tick < fin; ++j)
            if (notas[j].trastes & cola)
                fin = std::min(fin, origenes[j].tick - semicorchea);
        const int largo =
            cola && fin - o.tick >= std::max(corte, 1L) ? cuadro(fin) - n.cuadro_golpe : 0;
        if (largo > 0 && n.cuadro_golpe < 0xFFFF) {
            n.largo = std::min(largo, 0xFFFF - n.cuadro_golpe);
            n.cola = cola;
            // A quarter of the beat the tail ends in, and less than half
            // the tail: a tail let go half-way is never held.
            const int cuarto = int(std::lround(
                (segundos_de_tick(cancion, fin) - segundos_de_tick(cancion, fin - semicorchea)) *
                TICKS_POR_SEGUNDO));
            n.holgura = std::max(0, std::min(cuarto, (n.largo - 1) / 2));
        }
        // The mark: a tap as forced; a HOPO when the note follows the one
        // before within the threshold on another single lane, or is forced
        // so, never onto its own lane or as the song's first; a forced
        // strum is none.
        if (o.forzada & FORZAR_TAP) {
            n.marcas = MARCA_TAP;
            continue;
        }
        if (i == 0 || (o.forzada & FORZAR_RASGUEO))
            continue;
        const nota_chart &antes = notas[i - 1];
        const bool cerca = o.tick - origenes[i - 1].tick <= umbral && un_carril(n.trastes) &&
                           un_carril(antes.trastes);
        if ((cerca || (o.forzada & FORZAR_HOPO)) && !(n.trastes & antes.trastes))
            n.marcas = MARCA_HOPO;
    }
}

std::vector<seccion_chart> secciones_de_eventos(const cancion_midi &cancion, double retraso)
{
    std::vector<seccion_chart> secciones;
    for (const texto_midi &t : cancion.textos) {
        if (t.pista >= int(cancion.nombres_de_pista.size()) ||
            cancion.nombres_de_pista[size_t(t.pista)] != "EVENTS")
            continue;
        const std::string nombre = nombre_de_seccion(t.texto);
        const int c = cuadro_de_golpe(segundos_de_tick(cancion, t.tick) + retraso);
        if (!nombre.empty() && c >= 1 && c <= 0xFFFF)
            secciones.push_back({c, nombre});
    }
    std::stable_sort(
        secciones.begin(), secciones.end(),
        [](const seccion_chart &a, const seccion_chart &b) { return a.cuadro < b.cuadro; });
    if (secciones.size() > SECCIONES_MAXIMAS)
        secciones.resize(SECCIONES_MAXIMAS);
    return secciones;
}
