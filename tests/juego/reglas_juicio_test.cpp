// The rules of play: judgement windows and priority, scoring and energy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "prueba_de_reglas.h"
#include "sondeo.h"

using namespace escenario;
namespace {

// A board with the given notes all active, judged at tick ahora with the
// frets held in estado.
struct caso_de_golpe {
    // Label printed with each failed expectation, so the failing case can be found in the table.
    const char *nombre;
    // Each entry is passed to set_golpe as frets, start tick and strike tick; the cases treat the
    // frets as a lane bitmask, so 5 is lanes 1 and 3 together.
    std::vector<nota_chart> notas;
    int ahora, estado;
    int codigo;   // expected judgement
    int quitada;  // index of the note it removes, -1 for none
};

// The table pins the windows: one tick off is still COOL, two is GOOD, three misses and removes
// nothing. The held frets must equal the note's mask exactly. Among matching notes inside the
// window the first in chart order wins; in the last case the note at 50 is out of window, so index
// 1 at 101 beats index 2 at 100.
TEST_F(Reglas, StrumJudgement)
{
    const caso_de_golpe casos[] = {
        {"on time", {{2, 0, 100}}, 100, 2, GOLPE_COOL, 0},
        {"one early", {{2, 0, 100}}, 99, 2, GOLPE_COOL, 0},
        {"one late", {{2, 0, 100}}, 101, 2, GOLPE_COOL, 0},
        {"two early", {{2, 0, 100}}, 98, 2, GOLPE_GOOD, 0},
        {"two late", {{2, 0, 100}}, 102, 2, GOLPE_GOOD, 0},
        {"three early", {{2, 0, 100}}, 97, 2, GOLPE_ERRADO, -1},
        {"three late", {{2, 0, 100}}, 103, 2, GOLPE_ERRADO, -1},
        {"chord", {{5, 0, 100}}, 100, 5, GOLPE_COOL, 0},
        {"chord missing a fret", {{5, 0, 100}}, 100, 1, GOLPE_ERRADO, -1},
        {"chord with an extra fret", {{5, 0, 100}}, 100, 7, GOLPE_ERRADO, -1},
        {"lanes 1 and 2 against lane 1", {{1, 0, 100}}, 100, 3, GOLPE_ERRADO, -1},
        {"no fret held", {{1, 0, 100}}, 100, 0, GOLPE_ERRADO, -1},
        {"no notes at all", {}, 100, 1, GOLPE_ERRADO, -1},
        {"chart order beats a later COOL", {{4, 0, 98}, {4, 0, 100}}, 100, 4, GOLPE_GOOD, 0},
        {"later note when the first is other lanes",
         {{1, 0, 100}, {4, 0, 100}},
         100,
         4,
         GOLPE_COOL,
         1},
        {"first in window wins", {{2, 0, 50}, {2, 0, 101}, {2, 0, 100}}, 100, 2, GOLPE_COOL, 1},
    };
    for (const caso_de_golpe &c : casos) {
        tablero t;
        // Space is reserved before any set_golpe. Notes are then woken by hand because procesar is
        // never run here.
        t.reservar_memoria(int(c.notas.size()));
        for (const nota_chart &n : c.notas)
            t.set_golpe(n.trastes, n.cuadro_inicio, n.cuadro_golpe);
        for (golpe &g : t.notas)
            g.activo = true;
        // golpeo reads the global clock, so it must be set before judging.
        cuadro_actual = c.ahora;
        t.set_estado(c.estado);
        EXPECT_EQ(t.golpeo(), c.codigo) << c.nombre;
        // Only the note at quitada may turn inactive; with -1 every note must stay active.
        for (int i = 0; i < int(t.notas.size()); ++i)
            EXPECT_EQ(t.notas[i].activo, i != c.quitada) << c.nombre << ", note " << i;
    }
}

// set_golpe leaves a note asleep, and golpeo skips it. Once struck, the note is deactivated, so a
// second strum on the same tick misses.
TEST_F(Reglas, InactiveNotesAreNotJudged)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_1, 0, 100);
    cuadro_actual = 100;
    t.set_estado(CARRIL_1);
    EXPECT_EQ(t.golpeo(), GOLPE_ERRADO);
    t.notas[0].activo = true;
    EXPECT_EQ(t.golpeo(), GOLPE_COOL);
    EXPECT_EQ(t.golpeo(), GOLPE_ERRADO);  // a struck note is gone
}

// Traced from the table: COOL adds 1 and caps at 160. GOOD leaves energy alone. MISS takes 16 and
// floors at 0, even from -6. WRONG takes 4 with no floor and touches no counter.
TEST_F(Reglas, ScoringAndEnergy)
{
    enum evento { COOL, GOOD, MISS, WRONG };
    struct caso {
        int energia;
        evento e;
        int despues, cools, goods, misses;
    };
    const caso casos[] = {
        {120, COOL, 121, 1, 0, 0}, {159, COOL, 160, 1, 0, 0}, {160, COOL, 160, 1, 0, 0},
        {120, GOOD, 120, 0, 1, 0}, {120, MISS, 104, 0, 0, 1}, {16, MISS, 0, 0, 0, 1},
        {10, MISS, 0, 0, 0, 1},    {-6, MISS, 0, 0, 0, 1},    {120, WRONG, 116, 0, 0, 0},
        {2, WRONG, -2, 0, 0, 0},   {-2, WRONG, -6, 0, 0, 0},
    };
    for (const caso &c : casos) {
        barra b;
        // Every new barra starts at 120, before the case overwrites it.
        EXPECT_EQ(b.energia, 120);
        b.energia = c.energia;
        switch (c.e) {
        case COOL: b.cool(); break;
        case GOOD: b.good(); break;
        case MISS: b.miss(); break;
        case WRONG: b.wrong(); break;
        }
        EXPECT_EQ(b.energia, c.despues) << "from " << c.energia << ", event " << c.e;
        EXPECT_EQ(b.cools, c.cools);
        EXPECT_EQ(b.goods, c.goods);
        EXPECT_EQ(b.misses, c.misses);
    }
}

}  // namespace
