// The controls: key names and bindings from the preferences file, and
// controllers read through the library's own joystick driver from a device
// that behaves as Linux's /dev/input/js0 (mando_virtual.h), into the play
// loop's logic step, the menus' waits and the keyboard together.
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

#include "juego/barra.h"
#include "escenario.h"
#include "globals.h"
#include "mandos/mandos.h"
#include "mando_virtual.h"
#include "juego/play.h"
#include "ajustes/preferencias.h"
#include "juego/tablero.h"
#include "mandos/teclas.h"
#include "tiempo/tiempo.h"

namespace {

using prueba::mando_virtual;
using controles = std::set<control>;

const char *NOMBRE_DE_CONTROL[CONTROLES] = {"fret 1",
                                            "fret 2",
                                            "fret 3",
                                            "strum",
                                            "pause",
                                            "escape",
                                            "up",
                                            "down",
                                            "left",
                                            "right",
                                            "enter"};

// Every control held now.
controles sostenidos()
{
    controles held;
    for (int c = 0; c < CONTROLES; ++c)
        if (sostenido(control(c)))
            held.insert(control(c));
    return held;
}

std::string nombres(const controles &cs)
{
    std::string texto;
    for (control c : cs)
        texto += std::string(NOMBRE_DE_CONTROL[c]) + " ";
    return texto.empty() ? "nothing" : texto;
}

void escribir_preferencias(const std::string &texto)
{
    std::ofstream(ARCHIVO_PREFERENCIAS) << texto;
}

// Where the library's driver finds the controller: its own configuration
// variable, as a player with a controller elsewhere would set it.
void usar_dispositivo(const std::string &ruta)
{
    const std::string ajustes = "[joystick]\njoystick_device_0 = " + ruta + "\n";
    override_config_data(ajustes.data(), int(ajustes.size()));
}

class Mandos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing here may hang on the device's thread for long.
        alarm(60);
        escenario::preparar({{5, 0, 100}}, 0);
        std::remove(ARCHIVO_PREFERENCIAS);
        for (int k = 0; k < KEY_MAX; ++k)
            key[k] = 0;
    }
    void TearDown() override
    {
        // The device's file system can only go once the driver has let go
        // of the device.
        remove_joystick();
        mando.reset();
        usar_dispositivo("/nonexistent/js0");
        std::remove(ARCHIVO_PREFERENCIAS);
        for (int k = 0; k < KEY_MAX; ++k)
            key[k] = 0;
        alarm(0);
    }

    // A controller of the given size, attached and taken by the driver.
    mando_virtual *conectar(int ejes, int botones)
    {
        mando = std::make_unique<mando_virtual>(ejes, botones);
        EXPECT_TRUE(mando->montado()) << "the test controller needs /dev/fuse and root";
        usar_dispositivo(mando->ruta());
        instalar_mandos();
        EXPECT_EQ(num_joysticks, 1) << allegro_error;
        return mando.get();
    }
    std::unique_ptr<mando_virtual> mando;
};

TEST_F(Mandos, KeyNamesAreTheLibrarysOwn)
{
    const struct {
        const char *nombre;
        int codigo;
    } casos[] = {
        {"SPACE", KEY_SPACE},
        {"space", KEY_SPACE},
        {"KEY_SPACE", KEY_SPACE},
        {"BACKSPACE", KEY_BACKSPACE},
        {"ESC", KEY_ESC},
        {"0_PAD", KEY_0_PAD},
        {"Q", KEY_Q},
        {"capslock", KEY_CAPSLOCK},
        {"PAUSE", KEY_PAUSE},
        {"", 0},
        {"KEY_", 0},
        {"SPACEBAR", 0},
        {"Escape", 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(tecla_de_nombre(c.nombre), c.codigo) << c.nombre;
}

TEST_F(Mandos, WithoutASettingsFileTheGamesOwnKeysPlay)
{
    instalar_mandos();
    const struct {
        int tecla;
        control mando;
    } casos[] = {
        {KEY_Q, TRASTE_1},
        {KEY_W, TRASTE_2},
        {KEY_E, TRASTE_3},
        {KEY_BACKSPACE, RASGUEO},
        {KEY_P, PAUSA},
        {KEY_PAUSE, PAUSA},
        {KEY_ESC, ESCAPE},
        {KEY_UP, ARRIBA},
        {KEY_DOWN, ABAJO},
        {KEY_LEFT, IZQUIERDA},
        {KEY_RIGHT, DERECHA},
        {KEY_ENTER, ACEPTAR},
    };
    for (const auto &c : casos) {
        key[c.tecla] = 1;
        leer_mandos();
        EXPECT_EQ(sostenidos(), controles{c.mando}) << scancode_to_name(c.tecla);
        key[c.tecla] = 0;
    }
    for (int c = TRASTE_1; c <= ESCAPE; ++c)
        EXPECT_FALSE(teclas_propias(control(c))) << NOMBRE_DE_CONTROL[c];
    EXPECT_EQ(nombre_de_teclas(RASGUEO), "BACKSPACE");
}

TEST_F(Mandos, KeysOfTheirOwnReplaceTheGamesKeys)
{
    escribir_preferencias("[keys]\n"
                          "strum = SPACE\n"
                          "fret1 = a  s\n"
                          "fret3 = E\n"
                          "pause = NOSUCHKEY\n"
                          "escape =\n");
    instalar_mandos();
    const struct {
        int tecla;
        controles esperados;
    } casos[] = {
        {KEY_SPACE, {RASGUEO}},
        {KEY_BACKSPACE, {}},
        {KEY_A, {TRASTE_1}},
        {KEY_S, {TRASTE_1}},
        {KEY_Q, {}},
        {KEY_W, {TRASTE_2}},
        {KEY_E, {TRASTE_3}},
        // A name that is no key, or no name at all, leaves the game's own.
        {KEY_P, {PAUSA}},
        {KEY_ESC, {ESCAPE}},
    };
    for (const auto &c : casos) {
        key[c.tecla] = 1;
        EXPECT_EQ(sostenidos(), c.esperados) << scancode_to_name(c.tecla);
        key[c.tecla] = 0;
    }
    EXPECT_TRUE(teclas_propias(RASGUEO));
    EXPECT_TRUE(teclas_propias(TRASTE_1));
    EXPECT_FALSE(teclas_propias(TRASTE_3));
    EXPECT_FALSE(teclas_propias(PAUSA));
    EXPECT_EQ(nombre_de_teclas(RASGUEO), "SPACE");
    EXPECT_EQ(nombre_de_teclas(PAUSA), "P PAUSE");
}

TEST_F(Mandos, NoControllerAttachedChangesNothing)
{
    usar_dispositivo("/nonexistent/js0");
    instalar_mandos();
    EXPECT_EQ(num_joysticks, 0);
    leer_mandos();
    EXPECT_EQ(sostenidos(), controles{});
    key[KEY_BACKSPACE] = 1;
    EXPECT_EQ(sostenidos(), controles{RASGUEO});
}

// A press or a move on a gamepad or guitar laid out as Linux lays out the
// Xbox kind: eight axes (the D-pad, or a guitar's strum bar, last) and
// eleven buttons.
struct caso_de_mando {
    const char *nombre;
    bool es_eje;
    int numero, valor;
    controles esperados;
};

TEST_F(Mandos, AControllersButtonsAndPadReachTheControls)
{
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
    for (const caso_de_mando &c : casos) {
        if (c.es_eje)
            m->eje(c.numero, c.valor);
        else
            m->boton(c.numero, true);
        leer_mandos();
        EXPECT_EQ(m->pendientes(), 0u) << c.nombre;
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

TEST_F(Mandos, ASimplePadsTwoAxesAreItsDPad)
{
    mando_virtual *m = conectar(2, 10);
    const caso_de_mando casos[] = {
        {"up", true, 1, -32767, {ARRIBA, RASGUEO}},
        {"down", true, 1, 32767, {ABAJO, RASGUEO}},
        {"left", true, 0, -32767, {IZQUIERDA}},
        {"right", true, 0, 32767, {DERECHA}},
        {"button 3", false, 3, 1, {TRASTE_3}},
        {"button 9", false, 9, 1, {}},
    };
    for (const caso_de_mando &c : casos) {
        c.es_eje ? m->eje(c.numero, c.valor) : m->boton(c.numero, true);
        leer_mandos();
        EXPECT_EQ(sostenidos(), c.esperados) << c.nombre << ": held " << nombres(sostenidos());
        c.es_eje ? m->eje(c.numero, 0) : m->boton(c.numero, false);
    }
}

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

}  // namespace
