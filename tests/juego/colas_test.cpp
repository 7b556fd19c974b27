// Tails, hammer-ons and pull-offs through the board's own logic step
// (paso_con_trastes), tick by tick: a chart with an annex, a scripted hand.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "escenario.h"
#include "comun/globales.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "mandos/teclas.h"
#include "prueba_de_reglas.h"

namespace {

// A lane-1 note due at 200 with a tail of 40 ticks (a quarter beat of 5
// forgiven), then two HOPOs ten ticks apart on lanes 2 and 3.
const std::vector<nota_chart> CHART = {{1, 63, 200, 40, 1, 0, 5},
                                       {2, 123, 260, 0, 0, MARCA_HOPO, 0},
                                       {4, 133, 270, 0, 0, MARCA_HOPO, 0}};

struct mano {
    std::function<int(int)> trastes;  // frets held at a tick
    std::vector<int> rasgueos;        // ticks the strum is down (one step each)
};

struct jugada {
    std::map<int, int> codigos;  // tick: judgement code other than none
    int tenidas = 0;
    int soltadas = 0;  // steps that let a tail go
    int energia = 0;
};

jugada jugar(const mano &m, const std::vector<nota_chart> &chart = CHART)
{
    std::string error;
    EXPECT_TRUE(escribir_chart(CANCIONES[0].chart, chart, {}, error)) << error;
    tablero t;
    t.cargar(0);
    EXPECT_EQ(t.colas, 1);
    jugada j;
    bool armado = true;
    for (int tick = 1; tick < 340; ++tick) {
        cuadro_actual = tick;
        const bool rasgueo =
            std::find(m.rasgueos.begin(), m.rasgueos.end(), tick) != m.rasgueos.end();
        const int codigo = paso_con_trastes(t, m.trastes(tick), rasgueo, armado);
        if (codigo != GOLPE_NINGUNO)
            j.codigos[tick] = codigo;
        j.soltadas += t.cola_soltada;
        j.energia += t.energia_de_colas;
        t.energia_de_colas = 0;
        escapo = false;
    }
    j.tenidas = t.colas_tenidas;
    return j;
}

// Lane 1 from 190 until suelta, lane 2 from 259, lane 3 from 269.
std::function<int(int)> frets_hasta(int suelta, int segundo = 259)
{
    return [=](int tick) {
        return tick >= 269 ? 4 : tick >= segundo ? 2 : tick >= 190 && tick < suelta ? 1 : 0;
    };
}

TEST_F(Reglas, TailsHeldAndLetGo)
{
    const struct {
        const char *que;
        mano m;
        int tenidas, soltadas;
    } casos[] = {
        {"held to its end", {frets_hasta(245), {200}}, 1, 0},
        {"let go a quarter beat early", {frets_hasta(235), {200}}, 1, 0},
        {"let go a tick earlier", {frets_hasta(234), {200}}, 0, 1},
        {"let go half-way", {frets_hasta(220), {200}}, 0, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        const jugada j = jugar(c.m);
        EXPECT_EQ(j.codigos,
                  (std::map<int, int>{{200, GOLPE_COOL}, {259, GOLPE_COOL}, {269, GOLPE_COOL}}));
        EXPECT_EQ(j.tenidas, c.tenidas);
        EXPECT_EQ(j.soltadas, c.soltadas);
    }
    // A beat held is a COOL's energy: the tail's 39 held steps make one.
    EXPECT_EQ(jugar({frets_hasta(245), {200}}).energia, 1);
    EXPECT_EQ(jugar({frets_hasta(210), {200}}).energia, 0);
}

TEST_F(Reglas, HoposPlayedByFrettingAlone)
{
    const struct {
        const char *que;
        mano m;
        std::map<int, int> codigos;
    } casos[] = {
        {"strummed too",
         {frets_hasta(245), {200, 260, 270}},
         {{200, GOLPE_COOL}, {259, GOLPE_COOL}, {269, GOLPE_COOL}}},
        // Held from 250, before the window opens at 258: no new press in
        // it; and the next HOPO then follows a note not struck.
        {"a fret held from before the window plays nothing",
         {frets_hasta(245, 250), {200}},
         {{200, GOLPE_COOL}}},
        {"no hammer-on after a note not struck", {frets_hasta(245), {}}, {}},
        // Fretted at 259: a strum two ticks (50 ms) after is forgiven, one
        // five ticks (125 ms) after is wrong.
        {"a strum just after a fretted HOPO is forgiven",
         {frets_hasta(245), {200, 261}},
         {{200, GOLPE_COOL}, {259, GOLPE_COOL}, {269, GOLPE_COOL}}},
        {"a strum well after it is wrong",
         {frets_hasta(245), {200, 264}},
         {{200, GOLPE_COOL}, {259, GOLPE_COOL}, {264, GOLPE_ERRADO}, {269, GOLPE_COOL}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(jugar(c.m).codigos, c.codigos);
    }
}

// A note due on the tick after a tail ends: the tail's fret still held
// does not spoil its strike, nor does a chord taking that fret too.
TEST_F(Reglas, ATailsFretsHeldPastItsEndDoNotSpoilTheNextStrike)
{
    for (const int siguiente : {int(CARRIL_2), CARRIL_1 | CARRIL_2}) {
        SCOPED_TRACE(siguiente);
        const std::vector<nota_chart> chart = {{CARRIL_1, 63, 200, 40, CARRIL_1, 0, 5},
                                               {siguiente, 104, 241}};
        const jugada j = jugar({[](int tick) {
                                    return (tick >= 190 && tick < 250 ? CARRIL_1 : 0) |
                                           (tick >= 235 && tick < 250 ? CARRIL_2 : 0);
                                },
                                {200, 241}},
                               chart);
        EXPECT_EQ(j.codigos, (std::map<int, int>{{200, GOLPE_COOL}, {241, GOLPE_COOL}}));
        EXPECT_EQ(j.tenidas, 1);
    }
}

// A HOPO fretted with a press the keyboard timed, then, a second of the
// song later, a strum it did not time (a controller's, or one a late step
// no longer finds among the presses): the two are compared on one clock,
// so the strum is wrong, not forgiven.
TEST_F(Reglas, AStrumTheKeyboardDidNotTimeIsComparedOnTheClockOfAFretItTimed)
{
    std::string error;
    ASSERT_TRUE(escribir_chart(CANCIONES[0].chart,
                               {{CARRIL_1, 63, 200}, {CARRIL_2, 123, 260, 0, 0, MARCA_HOPO, 0}}, {},
                               error))
        << error;
    escuchar_teclado();
    tablero t;
    t.cargar(0);
    bool armado = true;
    std::map<int, int> codigos;
    for (int tick = 1; tick < 310; ++tick) {
        cuadro_actual = tick;
        key[KEY_Q] = tick >= 190 && tick < 255;
        key[KEY_W] = tick >= 259;
        if (tick == 259)
            keyboard_lowlevel_callback(KEY_W);  // the keyboard times this press
        key[KEY_BACKSPACE] = tick == 200 || tick == 300;
        if (const int codigo = paso_del_tablero(t, armado))
            codigos[tick] = codigo;
        escapo = false;
    }
    keyboard_lowlevel_callback = nullptr;
    for (const int k : {KEY_Q, KEY_W, KEY_BACKSPACE})
        key[k] = 0;
    EXPECT_EQ(codigos,
              (std::map<int, int>{{200, GOLPE_COOL}, {259, GOLPE_COOL}, {300, GOLPE_ERRADO}}));
}

}  // namespace
