// The controls: a controller into the play loop's logic step, the menus'
// waits and the keyboard together.
#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>

#include "comun/globales.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "mando_virtual.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "preferencias/preferencias.h"
#include "reloj/tiempo.h"

#include "prueba_de_mandos.h"

namespace prueba_de_mandos {
namespace {

// The controller plays a chord in the play loop's own logic step, with the
// keyboard holding a fret of it; a held strum bar strums once.
TEST_F(Mandos, AChordFromTheControllerAndTheKeyboardIsJudged)
{
    mando_virtual *m = conectar(8, 11);
    tiempo tiempo;
    tablero tablero;
    tablero.cargar(0);  // one chord of lanes 1 and 3 due on tick 100
    barra barra;
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    for (golpe &g : tablero.notas)
        g.activo = true;
    cuadro_actual = 100;

    key[KEY_Q] = 1;
    m->boton(3, true);
    m->eje(7, 32767);
    paso_logico(tiempo, tablero, barra, armado, resultado);
    EXPECT_EQ(tablero.estado, CARRIL_1 | CARRIL_3);
    EXPECT_EQ(resultado, GOLPE_COOL);
    EXPECT_EQ(barra.cools, 1);

    paso_logico(tiempo, tablero, barra, armado, resultado);
    EXPECT_EQ(resultado, GOLPE_NINGUNO) << "a held strum bar strummed twice";

    m->eje(7, 0);
    paso_logico(tiempo, tablero, barra, armado, resultado);
    m->eje(7, -32767);
    paso_logico(tiempo, tablero, barra, armado, resultado);
    EXPECT_EQ(resultado, GOLPE_ERRADO) << "the strum bar up, with no note left, is a wrong strum";
    EXPECT_EQ(barra.cools, 1);
}

// The waits of the menus and screens end on the controller's buttons.
TEST_F(Mandos, WaitsAnswerTheController)
{
    mando_virtual *m = conectar(8, 11);
    auto espera = std::async(std::launch::async, [] {
        esperar_pulsar(ACEPTAR);
        esperar_soltar(ACEPTAR);
        esperar_pulsar(ESCAPE);
    });
    using namespace std::chrono_literals;
    EXPECT_EQ(espera.wait_for(100ms), std::future_status::timeout);
    m->boton(7, true);
    std::this_thread::sleep_for(50ms);
    m->boton(7, false);
    EXPECT_EQ(espera.wait_for(100ms), std::future_status::timeout)
        << "Start ended the wait for Escape";
    m->boton(6, true);
    EXPECT_EQ(espera.wait_for(5s), std::future_status::ready)
        << "Start and Back did not end the waits";
    m->boton(6, false);
}

// A key let go and pressed again between two of the menus' passes (a test's
// key events come 8 ms apart, a pass is 17 ms) is a second press: the wait
// for the first to come up ends, and the next pass takes the second, once.
TEST_F(Mandos, AKeyPressedAgainBetweenTwoPassesIsPressedTwice)
{
    escuchar_teclado();
    const auto tecla = [](bool abajo) {
        key[KEY_UP] = abajo;
        keyboard_lowlevel_callback(abajo ? KEY_UP : KEY_UP | 0x80);
    };
    tecla(true);
    esperar_pasada();
    ASSERT_TRUE(accionado(ARRIBA));
    auto espera = std::async(std::launch::async, [] { esperar_soltar(ARRIBA); });
    using namespace std::chrono_literals;
    EXPECT_EQ(espera.wait_for(100ms), std::future_status::timeout) << "held, and not waited for";
    tecla(false);
    tecla(true);
    const bool terminada = espera.wait_for(2s) == std::future_status::ready;
    tecla(false);  // ends a wait that went on, so the test can end
    espera.wait();
    EXPECT_TRUE(terminada) << "the second press was taken for the first one held";
    esperar_pasada();
    EXPECT_TRUE(accionado(ARRIBA)) << "the second press, let go before the pass, was lost";
    esperar_pasada();
    EXPECT_FALSE(accionado(ARRIBA)) << "the second press was taken twice";
}

}  // namespace
}  // namespace prueba_de_mandos
