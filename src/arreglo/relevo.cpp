// Charting another part through the charted one's long rests (relevo.h).
#include "arreglo/relevo.h"

#include <algorithm>
#include <map>
#include <utility>

#include "reglamento/notas_en_tablero.h"
#include "comun/segundos.h"

namespace {

// A part taking over in a rest that is itself full of rests may leave one
// for a third part, and so on; this many rounds are enough for any song.
constexpr int VUELTAS_DE_RELEVO = 3;

// Notes of another part this close to the rest's ends are left out: they
// would crowd the charted part's own last and first notes.
constexpr double MARGEN_DE_RELEVO = 0.25;

// The rests of the notes (in time order) longer than SILENCIO_DE_RELEVO.
std::vector<std::pair<double, double>> silencios(const std::vector<nota_midi> &notas, double fin)
{
    std::vector<std::pair<double, double>> largos;
    double desde = double(PASOS_HASTA_FRANJA) / TICKS_POR_SEGUNDO;
    auto mirar = [&](double hasta) {
        if (hasta - desde > SILENCIO_DE_RELEVO)
            largos.emplace_back(desde, hasta);
        desde = std::max(desde, hasta);
    };
    for (const nota_midi &n : notas)
        mirar(n.segundos);
    mirar(fin);
    return largos;
}

}  // namespace

cancion_midi
con_relevos(const cancion_midi &cancion, const pauta &d, const std::vector<parte_midi> &partes)
{
    cancion_midi compuesta;
    compuesta.formato = cancion.formato;
    compuesta.division = cancion.division;
    compuesta.pistas = cancion.pistas;
    compuesta.duracion = cancion.duracion;
    compuesta.notas = notas_de_la_parte(cancion, d);
    const auto por_tiempo = [](const nota_midi &a, const nota_midi &b) {
        return a.segundos != b.segundos ? a.segundos < b.segundos : a.altura < b.altura;
    };
    // Each part by its place in partes, the best melody first.
    std::map<std::pair<int, int>, size_t> lugar;
    for (size_t i = 0; i < partes.size(); ++i)
        if (partes[i].pista != d.pista || partes[i].canal != d.canal)
            lugar.emplace(std::make_pair(partes[i].pista, partes[i].canal), i);
    const double fin = std::min(cancion.duracion, double(CHART_CUADRO_MAXIMO) / TICKS_POR_SEGUNDO);
    for (int vuelta = 0; vuelta < VUELTAS_DE_RELEVO; ++vuelta) {
        std::vector<nota_midi> tomadas;
        for (const auto &silencio : silencios(compuesta.notas, fin)) {
            const auto primera = std::partition_point(
                cancion.notas.begin(), cancion.notas.end(), [&](const nota_midi &n) {
                    return n.segundos <= silencio.first + MARGEN_DE_RELEVO;
                });
            const auto ultima =
                std::partition_point(primera, cancion.notas.end(), [&](const nota_midi &n) {
                    return n.segundos < silencio.second - MARGEN_DE_RELEVO;
                });
            std::map<size_t, long> cuantas;  // by place in partes
            for (auto n = primera; n < ultima; ++n) {
                const auto l = lugar.find({n->pista, n->canal + 1});
                if (l != lugar.end())
                    ++cuantas[l->second];
            }
            const auto mejor =
                std::max_element(cuantas.begin(), cuantas.end(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; });
            if (mejor == cuantas.end())
                continue;
            const parte_midi &p = partes[mejor->first];
            for (auto n = primera; n < ultima; ++n)
                if (n->pista == p.pista && n->canal + 1 == p.canal) {
                    nota_midi propia = *n;
                    propia.pista = d.pista;
                    propia.canal = d.canal - 1;
                    tomadas.push_back(propia);
                }
        }
        if (tomadas.empty())
            break;
        compuesta.notas.insert(compuesta.notas.end(), tomadas.begin(), tomadas.end());
        std::stable_sort(compuesta.notas.begin(), compuesta.notas.end(), por_tiempo);
    }
    return compuesta;
}
