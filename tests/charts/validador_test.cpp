// The validator plays charts through the game's note board: a sound chart
// passes with every note COOL, and each kind of unplayable chart is caught.
#include "validador.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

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

}  // namespace
