// The charts the build made for the song list: their file format, their timing, their
// notes on the lead part's onsets, a perfect play through the note board,
// and the order of their difficulties.
#include "arreglo/arreglo.h"
#include "arreglo/smf.h"
#include "arreglo/validador.h"
#include "datos/notas_chart.h"

#include "carpeta_de_cancion.h"
#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct chart_construido {
    std::string error;  // why the chart, its source or its song could not be read
    std::vector<nota_chart> notas;
    pauta d;
    cancion_midi cancion;
    informe_chart informe;
};

// Song i's chart, its source, its song and the validator's report, read once.
const chart_construido &construido(int i)
{
    static chart_construido construidos[CANCIONES_EN_LISTA];
    static bool leidos[CANCIONES_EN_LISTA] = {};
    chart_construido &c = construidos[i];
    if (leidos[i])
        return c;
    leidos[i] = true;
    const std::string nombre = CANCIONES[i].nombre;
    std::string cancion;
    if (!leer_fuente(std::string(TRASTES_SOURCE_DIR) + "/assets/songs/" + nombre + "/chart", c.d,
                     cancion, c.error) ||
        !leer_chart(std::string(TRASTES_DATA_DIR) + "/songs/" + nombre + ".dat", c.notas,
                    c.error) ||
        !leer_smf_archivo(std::string(TRASTES_DATA_DIR) + "/songs/" + cancion, c.cancion,
                          c.error) ||
        !preparar_validador(TRASTES_DATA_DIR, c.error))
        return c;
    if (cancion != nombre + ".mid")
        c.error = "the source charts " + cancion;
    c.informe = validar_chart(c.notas, c.d.reglas());
    return c;
}

class ChartsDatos : public ::testing::TestWithParam<int> {};

TEST_P(ChartsDatos, IsInTheGamesFormatAndTiming)
{
    const chart_construido &c = construido(GetParam());
    ASSERT_EQ(c.error, "");
    const std::string ruta = std::string(TRASTES_DATA_DIR) + "/" + CANCIONES[GetParam()].chart;
    std::ifstream archivo(ruta, std::ios::binary | std::ios::ate);
    EXPECT_EQ(long(archivo.tellg()), long(2 + 6 * c.notas.size()));
    ASSERT_GT(c.notas.size(), 40u);
    for (size_t i = 0; i < c.notas.size(); ++i) {
        const nota_chart &n = c.notas[i];
        EXPECT_EQ(n.cuadro_inicio, n.cuadro_golpe - PASOS_HASTA_FRANJA) << i;
        EXPECT_GE(n.cuadro_inicio, 1) << i;
        EXPECT_TRUE(n.trastes >= 1 && n.trastes <= 7) << i;
        if (i > 0) {
            EXPECT_GT(n.cuadro_golpe, c.notas[i - 1].cuadro_golpe) << "time order at " << i;
        }
    }
}

TEST_P(ChartsDatos, APerfectPlayerStrikesEveryNoteCool)
{
    const chart_construido &c = construido(GetParam());
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.informe.aprobado()) << describir(c.informe);
    EXPECT_EQ(c.informe.cool, int(c.notas.size()));
}

TEST_P(ChartsDatos, EveryNoteIsAnOnsetOfTheLeadPart)
{
    const chart_construido &c = construido(GetParam());
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.d.pista, 1);
    EXPECT_EQ(c.d.canal, 1);
    const std::vector<nota_midi> parte = notas_de_la_parte(c.cancion, c.d);
    ASSERT_FALSE(parte.empty());
    for (const nota_chart &n : c.notas) {
        // Within rounding: the onset's exact tick is no more than half a tick away.
        int voces = 0;
        for (const nota_midi &m : parte)
            voces += std::abs(m.segundos * TICKS_POR_SEGUNDO + RETRASO_DE_LECTURA -
                              n.cuadro_golpe) <= 0.5 + 1e-9;
        EXPECT_GE(voces, 1) << "no lead onset at tick " << n.cuadro_golpe;
        const int lanes = (n.trastes & 1) + (n.trastes >> 1 & 1) + (n.trastes >> 2 & 1);
        EXPECT_GE(voces, lanes) << "a " << lanes << "-lane chord on " << voces
                                << " lead notes at tick " << n.cuadro_golpe;
    }
    // The chart covers the part, from its first chartable onset to its last,
    // give or take a second.
    const int primero = std::max(cuadro_de_golpe(parte.front().segundos), PASOS_HASTA_FRANJA + 1);
    EXPECT_LE(c.notas.front().cuadro_golpe, primero + TICKS_POR_SEGUNDO);
    EXPECT_GE(c.notas.back().cuadro_golpe,
              cuadro_de_golpe(parte.back().segundos) - TICKS_POR_SEGUNDO);
}

INSTANTIATE_TEST_SUITE_P(Canciones,
                         ChartsDatos,
                         ::testing::Range(0, CANCIONES_EN_LISTA),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return CANCIONES[i.param].nombre;
                         });

// Each listed chart against every other of another `difficulty`: a
// gentler chart leaves more room between strums and has fewer notes a
// second, and a gentle one peaks lower in any second than a demanding one.
TEST(ChartsDificultad, GentleChartsAreSparserThanMediumOnesAndDemandingOnesDensest)
{
    std::set<int> grados;
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        ASSERT_EQ(construido(i).error, "") << CANCIONES[i].nombre;
        ASSERT_GE(grado_de_dificultad(CANCIONES[i].nombre), 0)
            << CANCIONES[i].nombre << "'s chart names none of the three difficulties";
        grados.insert(grado_de_dificultad(CANCIONES[i].nombre));
    }
    EXPECT_EQ(grados.size(), 3u) << "the list offers a gentle, a medium and a demanding chart";
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        for (int j = 0; j < CANCIONES_EN_LISTA; ++j) {
            const int gi = grado_de_dificultad(CANCIONES[i].nombre);
            const int gj = grado_de_dificultad(CANCIONES[j].nombre);
            if (gi >= gj)
                continue;
            SCOPED_TRACE(std::string(CANCIONES[i].nombre) + " against " + CANCIONES[j].nombre);
            const informe_chart &suave = construido(i).informe, &dura = construido(j).informe;
            EXPECT_GT(suave.hueco_minimo, dura.hueco_minimo);
            EXPECT_LT(suave.densidad_media, dura.densidad_media);
            if (gj - gi == 2) {
                EXPECT_LT(suave.maximo_por_segundo, dura.maximo_por_segundo);
            }
        }
}

}  // namespace
