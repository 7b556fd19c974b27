// A chart's figures (figuras.h).
#include "arreglo/figuras.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "reglamento/notas_en_tablero.h"
#include "comun/segundos.h"

namespace {

constexpr int CARRILES = 3;
// A note whose file never ends it is taken to sound this long.
constexpr double SEGUNDOS_DE_NOTA_SIN_FIN = 0.5;

// Tick 1 is second 0, and each TICKS_POR_SEGUNDO ticks after it add one second.
double segundos_de_cuadro(int cuadro) { return double(cuadro - 1) / TICKS_POR_SEGUNDO; }

// The stretches in which some note of the song sounds, in time order, none
// touching another.
std::vector<std::pair<double, double>> sonando(const cancion_midi &cancion)
{
    std::vector<std::pair<double, double>> tramos;
    for (const nota_midi &n : cancion.notas)
        tramos.emplace_back(n.segundos,
                            n.segundos + (n.duracion > 0 ? n.duracion : SEGUNDOS_DE_NOTA_SIN_FIN));
    // Sorting by start lets one pass merge them: a stretch starting at or before the current end
    // only extends it, so (0,1), (0.5,2), (3,4) become (0,2), (3,4).
    std::sort(tramos.begin(), tramos.end());
    std::vector<std::pair<double, double>> unidos;
    for (const auto &t : tramos) {
        if (!unidos.empty() && t.first <= unidos.back().second)
            unidos.back().second = std::max(unidos.back().second, t.second);
        else
            unidos.push_back(t);
    }
    return unidos;
}

}  // namespace

figuras_de_chart medir_chart(const std::vector<nota_chart> &notas)
{
    figuras_de_chart f;
    f.notas = int(notas.size());
    if (notas.empty())
        return f;
    int acordes = 0, repetidas = 0, hueco = 0;
    int en_carril[CARRILES] = {};
    for (size_t i = 0; i < notas.size(); ++i) {
        const int t = notas[i].trastes;
        // More than one fret bit set makes a chord.
        acordes += (t & (t - 1)) != 0;
        for (int c = 0; c < CARRILES; ++c)
            en_carril[c] += (t >> c) & 1;
        if (i > 0) {
            // Notes with the same frets as the one before, later divided by the n-1 pairs.
            repetidas += t == notas[i - 1].trastes;
            hueco = std::max(hueco, notas[i].cuadro_golpe - notas[i - 1].cuadro_golpe);
        }
    }
    const double n = double(notas.size());
    // A chart whose notes share one tick has duration 0, and por_segundo is then 0 rather than a
    // division by zero.
    const int duracion = notas.back().cuadro_golpe - notas.front().cuadro_golpe;
    f.por_segundo = duracion > 0 ? n * TICKS_POR_SEGUNDO / duracion : 0;
    f.acordes = acordes / n;
    // A chord counts on every lane it takes, so the lanes' shares can sum above 1.
    f.carril_mayor = *std::max_element(en_carril, en_carril + CARRILES) / n;
    f.repetidas = notas.size() > 1 ? repetidas / (n - 1) : 0;
    f.hueco_mayor = double(hueco) / TICKS_POR_SEGUNDO;
    return f;
}

double hueco_con_musica(const std::vector<nota_chart> &notas, const cancion_midi &cancion)
{
    // The stretches without a note: before the first, between, after the last.
    std::vector<double> bordes = {segundos_de_cuadro(PASOS_HASTA_FRANJA + 1)};
    for (const nota_chart &n : notas)
        bordes.push_back(segundos_de_cuadro(n.cuadro_golpe));
    const double final = std::min(cancion.duracion, segundos_de_cuadro(CHART_CUADRO_MAXIMO));
    // The max keeps the last edge from lying before the last note, so no stretch runs backwards.
    bordes.push_back(std::max(bordes.back(), final));
    const std::vector<std::pair<double, double>> musica = sonando(cancion);
    double mayor = 0;
    size_t k = 0;
    for (size_t i = 1; i < bordes.size(); ++i) {
        const double desde = bordes[i - 1], hasta = bordes[i];
        // Gaps and music are both in time order, so k only moves forward, skipping music that
        // ended before this gap.
        while (k < musica.size() && musica[k].second <= desde)
            ++k;
        double suena = 0;
        for (size_t j = k; j < musica.size() && musica[j].first < hasta; ++j)
            suena += std::min(hasta, musica[j].second) - std::max(desde, musica[j].first);
        mayor = std::max(mayor, suena);
    }
    return mayor;
}

std::string describir_figuras(const figuras_de_chart &f)
{
    char texto[120];
    // Output longer than the 120-byte buffer is cut short.
    std::snprintf(texto, sizeof texto,
                  "%.1f notes/s, %.0f%% chords, busiest lane %.0f%%, longest gap %.1f s",
                  f.por_segundo, 100 * f.acordes, 100 * f.carril_mayor, f.hueco_mayor);
    return texto;
}
