// Spreading a chart over its lanes within the contour (equilibrio.h).
#include "arreglo/equilibrio.h"

#include <algorithm>
#include <array>
#include <limits>

#include "arreglo/figuras.h"

namespace {

constexpr int CARRILES = 3;
// Rounds of raising the busiest lane's cost before giving up.
constexpr int VUELTAS = 12;

bool sola(int trastes) { return (trastes & (trastes - 1)) == 0; }
int carril_de(int trastes) { return trastes == 1 ? 0 : trastes == 2 ? 1 : 2; }

// The notes of one key in a row: a repeated key keeps its lane.
struct grupo {
    size_t desde, hasta;  // notes desde..hasta-1
    int altura;
    bool acorde;  // a chord, whose frets stay: a group of its own
};

std::vector<grupo> grupos_de(const std::vector<nota_chart> &notas, const std::vector<int> &melodias)
{
    std::vector<grupo> g;
    for (size_t i = 0; i < notas.size(); ++i) {
        const bool acorde = !sola(notas[i].trastes);
        if (!acorde && !g.empty() && !g.back().acorde && g.back().altura == melodias[i]) {
            g.back().hasta = i + 1;
            continue;
        }
        g.push_back({i, i + 1, melodias[i], acorde});
    }
    return g;
}

// May the lane go from a to b between two groups, by the keys' direction,
// with the lane held through `cambios` changes of key so far?
bool sigue_la_melodia(int a, int b, int altura_a, int altura_b, int cambios, int maximos)
{
    if (a == b)  // held: only on the lane the direction cannot pass, and not too long
        return ((altura_b > altura_a && a == 2) || (altura_b < altura_a && a == 0)) &&
               cambios < maximos;
    if (cambios >= maximos && b == 1 && (a == 0 || a == 2))
        return true;  // leaving a lane held too long, as the chart maker does
    return altura_b > altura_a ? b > a : b < a;
}

}  // namespace

void equilibrar_carriles(std::vector<nota_chart> &notas,
                         const std::vector<int> &melodias,
                         int cambio_minimo,
                         int cambios_maximos)
{
    if (notas.empty() || medir_chart(notas).carril_mayor <= CARRIL_MAYOR_MAXIMO)
        return;
    const std::vector<grupo> g = grupos_de(notas, melodias);
    const size_t n = g.size();
    const int maximos = std::max(1, cambios_maximos);
    // State: lane and the changes of key it has been held through.
    const int estados = CARRILES * (maximos + 1);
    // A chord's state is the lane of its lowest fret.
    auto carril_fijo = [&](const grupo &x) {
        return x.acorde ? carril_de(notas[x.desde].trastes & -notas[x.desde].trastes) : -1;
    };
    std::array<double, CARRILES> peso = {0, 0, 0};
    std::vector<nota_chart> mejor = notas;
    double mejor_carril = medir_chart(notas).carril_mayor;
    constexpr double INFINITO = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> costo(n, std::vector<double>(size_t(estados)));
    std::vector<std::vector<int>> de(n, std::vector<int>(size_t(estados)));
    for (int vuelta = 0; vuelta < VUELTAS && mejor_carril > CARRIL_MAYOR_MAXIMO; ++vuelta) {
        // The busiest lane of the best chart so far costs more each round.
        std::array<int, CARRILES> en = {0, 0, 0};
        for (const nota_chart &x : mejor)
            for (int c = 0; c < CARRILES; ++c)
                en[size_t(c)] += (x.trastes >> c) & 1;
        peso[size_t(std::max_element(en.begin(), en.end()) - en.begin())] += 1.0;
        // Cheapest path over the groups, each state from the one before it.
        for (std::vector<double> &c : costo)
            std::fill(c.begin(), c.end(), INFINITO);
        auto coste_de = [&](size_t k, int c) {
            const double cambio = c == carril_de(notas[g[k].desde].trastes) ? 0 : 0.01;
            return double(g[k].hasta - g[k].desde) * peso[size_t(c)] + cambio;
        };
        for (int c = 0; c < CARRILES; ++c) {
            const int fijo = carril_fijo(g[0]);
            if (fijo < 0 || fijo == c)
                costo[0][size_t(c * (maximos + 1) + 1)] = g[0].acorde ? 0 : coste_de(0, c);
        }
        for (size_t k = 1; k < n; ++k) {
            const int fijo = carril_fijo(g[k]);
            const bool cerca =
                notas[g[k].desde].cuadro_golpe - notas[g[k].desde - 1].cuadro_golpe < cambio_minimo;
            for (int e = 0; e < estados; ++e) {
                if (costo[k - 1][size_t(e)] == INFINITO)
                    continue;
                const int a = e / (maximos + 1), cambios = e % (maximos + 1);
                for (int b = 0; b < CARRILES; ++b) {
                    if (fijo >= 0 && b != fijo)
                        continue;
                    const bool acordes = g[k - 1].acorde || g[k].acorde;
                    if (!acordes &&
                        !sigue_la_melodia(a, b, g[k - 1].altura, g[k].altura, cambios, maximos))
                        continue;
                    // A fret change too close to the note before was not there.
                    const int trastes_a = g[k - 1].acorde ? notas[g[k].desde - 1].trastes : 1 << a;
                    const int trastes_b = g[k].acorde ? notas[g[k].desde].trastes : 1 << b;
                    if (cerca && trastes_a != trastes_b)
                        continue;
                    const int nuevos = a == b ? std::min(maximos, cambios + 1) : 1;
                    const int s = b * (maximos + 1) + nuevos;
                    const double total =
                        costo[k - 1][size_t(e)] + (g[k].acorde ? 0 : coste_de(k, b));
                    if (total < costo[k][size_t(s)])
                        costo[k][size_t(s)] = total, de[k][size_t(s)] = e;
                }
            }
        }
        const auto fin = std::min_element(costo[n - 1].begin(), costo[n - 1].end());
        if (*fin == INFINITO)  // no choice keeps every rule: the chart stays
            break;
        std::vector<nota_chart> prueba = notas;
        int e = int(fin - costo[n - 1].begin());
        for (size_t k = n; k-- > 0; e = de[k][size_t(e)])
            if (!g[k].acorde)
                for (size_t i = g[k].desde; i < g[k].hasta; ++i)
                    prueba[i].trastes = 1 << (e / (maximos + 1));
        const double carril = medir_chart(prueba).carril_mayor;
        if (carril < mejor_carril)
            mejor = prueba, mejor_carril = carril;
    }
    notas = mejor;
}
