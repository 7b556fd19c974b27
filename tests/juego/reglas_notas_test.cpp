// The rules of play: how notes wake, rise and escape the board.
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

// The note stays asleep at y 490 until its start tick. Each procesar then lifts it 3 pixels, so
// step 1 puts it at 487, and after 167 steps it is at 490 - 3*167 = -11, when it goes inactive and
// raises escapo.
TEST_F(Reglas, NoteWakesOnItsTickRisesAndEscapesOnItsStep167)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_1, 10, 147);
    cuadro_actual = 9;
    t.procesar();
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_EQ(t.notas[0].y, 490);
    int paso = 0;
    for (int tick = 10; paso < 200; ++tick) {
        cuadro_actual = tick;
        t.procesar();
        ++paso;
        if (paso == 1) {
            EXPECT_EQ(t.notas[0].y, 487);
        }
        if (!t.notas[0].activo)
            break;
        // escapo must stay down for as long as the note is still on the board.
        ASSERT_FALSE(escapo) << "step " << paso;
    }
    EXPECT_EQ(paso, 167);
    EXPECT_EQ(t.notas[0].y, -11);
    EXPECT_TRUE(escapo);
}

// The ticks jump from 9 to 11, and 11 comes twice. The note wakes only on a tick equal to its
// start, so it stays asleep at 490.
TEST_F(Reglas, ASkippedStartTickNeverWakesItsNote)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_2, 10, 147);
    for (int tick : {8, 9, 11, 11, 12}) {
        cuadro_actual = tick;
        t.procesar();
    }
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_EQ(t.notas[0].y, 490);
}

// Both notes start on tick 5 and leave on the same 167th step; escapo is a single flag, so they
// raise it once between them.
TEST_F(Reglas, NotesEscapingTogetherRaiseOneFlag)
{
    tablero t;
    t.reservar_memoria(2);
    t.set_golpe(CARRIL_1, 5, 142);
    t.set_golpe(CARRIL_3, 5, 142);
    for (int tick = 5; tick < 5 + 167; ++tick) {
        cuadro_actual = tick;
        t.procesar();
    }
    EXPECT_TRUE(escapo);
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_FALSE(t.notas[1].activo);
}

}  // namespace
