// The validator plays charts through the game's note board: a sound chart
// passes with every note COOL, and each kind of unplayable chart is caught.
#include "arreglo/validador.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class ChartsValidador : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(preparar_validador(TRASTES_DATA_DIR, error)) << error;
    }
};

// A note due at tick g that starts 137 ticks earlier, as the chart maker writes it.
nota_chart nota(int trastes, int g) { return {trastes, g - PASOS_HASTA_FRANJA, g}; }

bool dice(const informe_chart &inf, const std::string &texto)
{
    for (const std::string &f : inf.fallas)
        if (f.find(texto) != std::string::npos)
            return true;
    return false;
}

std::string todas(const informe_chart &inf)
{
    std::string s;
    for (const std::string &f : inf.fallas)
        s += f + "\n";
    return s;
}

TEST_F(ChartsValidador, ASoundChartIsPlayedAllCoolAndMeasured)
{
    // Single notes, a two-lane and a three-lane chord, the same frets 4 ticks
    // apart, and a fret change after 6.
    const std::vector<nota_chart> chart = {
        nota(CARRIL_1, 140),
        nota(CARRIL_2, 150),
        nota(CARRIL_2 | CARRIL_3, 156),
        nota(CARRIL_2 | CARRIL_3, 160),
        nota(7, 170),
        nota(CARRIL_3, 220),
    };
    const informe_chart inf = validar_chart(chart, {4, 6});
    EXPECT_TRUE(inf.aprobado()) << todas(inf);
    EXPECT_EQ(inf.cool, 6);
    EXPECT_EQ(inf.good + inf.errados + inf.escapadas, 0);
    EXPECT_EQ(inf.notas, 6);
    EXPECT_EQ(inf.acordes_2, 2);
    EXPECT_EQ(inf.acordes_3, 1);
    EXPECT_EQ(inf.hueco_minimo, 4);
    EXPECT_EQ(inf.hueco_minimo_con_cambio, 6);
    EXPECT_EQ(inf.maximo_por_segundo, 5);  // ticks 140..170 fall in one second
    EXPECT_DOUBLE_EQ(inf.densidad_media, 6 * 40.0 / 80);
    EXPECT_EQ(inf.primer_golpe, 140);
    EXPECT_EQ(inf.ultimo_golpe, 220);
}

TEST_F(ChartsValidador, AnEmptyChartHasNothingToFail)
{
    const informe_chart inf = validar_chart({}, {4, 4});
    EXPECT_TRUE(inf.aprobado());
    EXPECT_EQ(inf.hueco_minimo, -1);
}

TEST_F(ChartsValidador, UnplayableChartsAreCaught)
{
    const struct {
        const char *caso;
        std::vector<nota_chart> chart;
        reglas_de_toque reglas;
        const char *falla;  // part of the sentence that must be reported
        int escapadas;      // notes the perfect player cannot strike
        int good;           // strums the board judged GOOD
    } casos[] = {
        {"two notes starting on the same tick",
         {nota(CARRIL_1, 200), nota(CARRIL_2, 200)},
         {4, 4},
         "both due at tick 200",
         1,
         0},
        {"two strums one tick apart",
         {nota(CARRIL_1, 200), nota(CARRIL_1, 201)},
         {4, 4},
         "has been down since the strum at tick 200",
         1,
         0},
        {"two strums closer than the rules allow",
         {nota(CARRIL_1, 200), nota(CARRIL_2, 203)},
         {4, 4},
         "strummed 3 ticks apart",
         0,
         0},
        {"a fret change too quick",
         {nota(CARRIL_1, 200), nota(CARRIL_2, 205)},
         {4, 8},
         "change frets in 5 ticks",
         0,
         0},
        // The later note comes first in the file: the board hands each
        // strum to the other note, as GOOD.
        {"a note stolen by the first qualifying note",
         {nota(CARRIL_1, 202), nota(CARRIL_1, 200)},
         {2, 2},
         "its strum took note 0",
         0,
         2},
        {"the same frets within reach of each other's strum",
         {nota(CARRIL_3, 200), nota(CARRIL_3, 203)},
         {2, 2},
         "can take the other's strum",
         0,
         0},
        {"a start before tick 1",
         {{CARRIL_1, 0, PASOS_HASTA_FRANJA}},
         {4, 4},
         "starts at tick 0",
         1,
         0},
        {"a note that does not meet the strip on time",
         {{CARRIL_2, 100, 300}},
         {4, 4},
         "does not meet the strip on time",
         1,
         0},
        {"a note with no lanes", {nota(0, 200)}, {4, 4}, "lane mask 0", 0, 0},
    };
    for (const auto &c : casos) {
        const informe_chart inf = validar_chart(c.chart, c.reglas);
        EXPECT_FALSE(inf.aprobado()) << c.caso;
        EXPECT_TRUE(dice(inf, c.falla)) << c.caso << ":\n" << todas(inf);
        EXPECT_EQ(inf.escapadas, c.escapadas) << c.caso << ":\n" << todas(inf);
        EXPECT_EQ(inf.good, c.good) << c.caso;
    }
}

TEST_F(ChartsValidador, ThePlayIsJudgedByTheBoardItself)
{
    // Beside the gap rule, the play through the board shows what a strum
    // one tick after another costs: it is never armed, so its note escapes.
    const informe_chart inf = validar_chart({nota(CARRIL_1, 300), nota(CARRIL_2, 301)}, {1, 1});
    EXPECT_EQ(inf.cool, 1);
    EXPECT_EQ(inf.escapadas, 1);
    EXPECT_TRUE(dice(inf, "note 1 (due at tick 301) is never struck")) << todas(inf);
}

TEST_F(ChartsValidador, AHostileChartsFaultsAreCountedNotListed)
{
    // 65,535 copies of one note: every neighbour due on the same tick, every
    // pair within reach of each other's strum, all but one never struck.
    const int n = int(CHART_NOTAS_MAXIMO);
    const std::vector<nota_chart> chart(size_t(n), nota(CARRIL_2, 1 + PASOS_HASTA_FRANJA));
    const informe_chart inf = validar_chart(chart, {4, 4});
    EXPECT_EQ(inf.cool, 1);
    EXPECT_EQ(inf.escapadas, n - 1);
    const long long pares = (long long)n * (n - 1) / 2;
    auto resto = [](long long mas) {
        return "... and " + std::to_string(mas) + " more faults like the ones above";
    };
    const struct {
        std::string linea;
        long veces;
    } cuentas[] = {
        {resto(n - 1 - 5), 2},  // neighbours due together; notes never struck
        {resto(pares - 5), 1},  // pairs within reach
    };
    for (const auto &c : cuentas)
        EXPECT_EQ(std::count(inf.fallas.begin(), inf.fallas.end(), c.linea), c.veces)
            << c.linea << " in:\n"
            << todas(inf);
    // Three kinds of fault, five sentences and a count each.
    EXPECT_EQ(inf.fallas.size(), 3u * 6) << todas(inf);
    EXPECT_TRUE(dice(inf, "notes 0 and 1 are both due at tick 138")) << todas(inf);
    EXPECT_TRUE(dice(inf, "note 1 (due at tick 138) is never struck")) << todas(inf);
}

TEST_F(ChartsValidador, ALongChartIsPlayedNoteByNote)
{
    // Four notes a second for most of the chart's range of ticks, cycling
    // through the seven lane masks, then one note long after the board is
    // empty: each is struck COOL by its own strum.
    std::vector<nota_chart> chart;
    for (int g = 200; g < 60000; g += 10)
        chart.push_back(nota(1 + int(chart.size()) % 7, g));
    chart.push_back(nota(CARRIL_3, 65000));
    const informe_chart inf = validar_chart(chart, {4, 4});
    EXPECT_TRUE(inf.aprobado()) << todas(inf);
    EXPECT_EQ(inf.cool, int(chart.size()));
    EXPECT_EQ(inf.ultimo_golpe, 65000);
}

}  // namespace
