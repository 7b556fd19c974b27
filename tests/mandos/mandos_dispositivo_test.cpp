// The controls: controllers read through the library's own joystick driver
// from a device that behaves as Linux's /dev/input/js0 (mando_virtual.h).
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
#include "comun/segundos.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "mando_virtual.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "preferencias/preferencias.h"

#include "prueba_de_mandos.h"

namespace prueba_de_mandos {
namespace {

// With no device at the path, no joystick is found and a read changes nothing, but the keyboard
// still works: Backspace held counts as the strum.
TEST_F(Mandos, NoControllerAttachedChangesNothing)
{
    usar_dispositivo("/nonexistent/js0");
    instalar_mandos();
    EXPECT_EQ(num_joysticks, 0);
    leer_mandos();
    EXPECT_EQ(sostenidos(), controles{});
    // Setting Allegro's key array directly marks Backspace as held without a real key press.
    key[KEY_BACKSPACE] = 1;
    EXPECT_EQ(sostenidos(), controles{RASGUEO});
}

// A press or a move on a gamepad or guitar laid out as Linux lays out the
// Xbox kind: eight axes (the D-pad, or a guitar's strum bar, last) and
// eleven buttons.
struct caso_de_mando {
    // Names the case in failure messages.
    const char *nombre;
    // Picks whether numero is an axis or a button; valor is read only for axes, since buttons are
    // always pressed with true.
    bool es_eje;
    int numero, valor;
    // The exact set of controls held while the input is active; empty means the input must reach
    // no control.
    controles esperados;
};

TEST_F(Mandos, AControllersButtonsAndPadReachTheControls)
{
    // Eight axes and eleven buttons, the layout described above.
    mando_virtual *m = conectar(8, 11);
    const caso_de_mando casos[] = {
        {"A, the green fret", false, 0, 1, {TRASTE_1}},
        {"B, the red fret", false, 1, 1, {TRASTE_2}},
        {"Y, the yellow fret", false, 3, 1, {TRASTE_3}},
        {"X, a guitar's blue fret", false, 2, 1, {}},
        {"RB, a gamepad's strum", false, 5, 1, {RASGUEO}},
        {"Start", false, 7, 1, {ACEPTAR, PAUSA}},
        {"Back", false, 6, 1, {ESCAPE}},
        {"strum bar up", true, 7, -32767, {ARRIBA, RASGUEO}},
        {"strum bar down", true, 7, 32767, {ABAJO, RASGUEO}},
        {"D-pad left", true, 6, -32767, {IZQUIERDA}},
        {"D-pad right", true, 6, 32767, {DERECHA}},
        {"left stick up", true, 1, -32767, {ARRIBA, RASGUEO}},
        {"left stick a little down", true, 1, 3000, {}},
        // A gamepad's triggers rest at one end of their axes.
        {"left trigger at rest", true, 2, -32767, {}},
        {"right trigger at rest", true, 5, -32767, {}},
        {"right stick up", true, 4, -32767, {}},
    };
    // Each case is pressed, read and checked, then released and read again, so the next case
    // starts from nothing held and a leftover control would show up in the check.
    for (const caso_de_mando &c : casos) {
        if (c.es_eje)
            m->eje(c.numero, c.valor);
        else
            m->boton(c.numero, true);
        leer_mandos();
        // The device must report no events left pending after a single read.
        EXPECT_EQ(m->pendientes(), 0u) << c.nombre;
        // For example, axis 7 at 32767 must give both ABAJO and RASGUEO, while the left stick at
        // 3000 of 32767 gives nothing.
        EXPECT_EQ(sostenidos(), c.esperados) << c.nombre << ": held " << nombres(sostenidos());
        if (c.es_eje)
            m->eje(c.numero, 0);
        else
            m->boton(c.numero, false);
        leer_mandos();
        EXPECT_EQ(sostenidos(), controles{})
            << c.nombre << " let go: held " << nombres(sostenidos());
    }
}

// With only two axes, axis 1 acts as up and down and axis 0 as left and right; button 9 reaches no
// control.
TEST_F(Mandos, ASimplePadsTwoAxesAreItsDPad)
{
    mando_virtual *m = conectar(2, 10);
    const caso_de_mando casos[] = {
        {"up", true, 1, -32767, {ARRIBA, RASGUEO}}, {"down", true, 1, 32767, {ABAJO, RASGUEO}},
        {"left", true, 0, -32767, {IZQUIERDA}},     {"right", true, 0, 32767, {DERECHA}},
        {"button 3", false, 3, 1, {TRASTE_3}},      {"button 9", false, 9, 1, {}},
    };
    for (const caso_de_mando &c : casos) {
        c.es_eje ? m->eje(c.numero, c.valor) : m->boton(c.numero, true);
        leer_mandos();
        EXPECT_EQ(sostenidos(), c.esperados) << c.nombre << ": held " << nombres(sostenidos());
        // There is no read after letting go, so the next case's read takes in this release along
        // with its own press.
        c.es_eje ? m->eje(c.numero, 0) : m->boton(c.numero, false);
    }
}

// fret3 = 2 moves fret 3 off button 3; start = 9 adds a Start; back = 40 names a button past the
// eleven, so Back stays on button 6.
TEST_F(Mandos, ButtonsOfTheirOwnFromTheSettingsFile)
{
    escribir_preferencias("[controller]\nfret3 = 2\nstart = 9\nback = 40\n");
    mando_virtual *m = conectar(8, 11);
    const caso_de_mando casos[] = {
        {"button 2 is now fret 3", false, 2, 1, {TRASTE_3}},
        {"button 3 no longer", false, 3, 1, {}},
        {"button 9 is Start", false, 9, 1, {ACEPTAR, PAUSA}},
        // No controller has a 41st button: Back stays where it was.
        {"Back", false, 6, 1, {ESCAPE}},
    };
    for (const caso_de_mando &c : casos) {
        m->boton(c.numero, true);
        leer_mandos();
        EXPECT_EQ(sostenidos(), c.esperados) << c.nombre << ": held " << nombres(sostenidos());
        m->boton(c.numero, false);
    }
}

}  // namespace
}  // namespace prueba_de_mandos
