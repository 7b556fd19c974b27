// The controls: key names and bindings from the preferences file.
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

// Names are matched without regard to case and with or without the KEY_ prefix, but only the
// library's own names count: "Escape" and "SPACEBAR" give 0, as do the empty string and the bare
// prefix.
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
    // No preferences file exists here, because SetUp removed it, so only the game's own keys are
    // bound.
    instalar_mandos();
    const struct {
        int tecla;
        control mando;
    } casos[] = {
        {KEY_Q, TRASTE_1}, {KEY_W, TRASTE_2},     {KEY_E, TRASTE_3},    {KEY_BACKSPACE, RASGUEO},
        {KEY_P, PAUSA},    {KEY_PAUSE, PAUSA},    {KEY_ESC, ESCAPE},    {KEY_UP, ARRIBA},
        {KEY_DOWN, ABAJO}, {KEY_LEFT, IZQUIERDA}, {KEY_RIGHT, DERECHA}, {KEY_ENTER, ACEPTAR},
        {KEY_R, OTRA_VEZ},
    };
    for (const auto &c : casos) {
        key[c.tecla] = 1;
        // The key array is set first, then leer_mandos reads it, so sostenidos sees exactly the
        // one control that key drives.
        leer_mandos();
        EXPECT_EQ(sostenidos(), controles{c.mando}) << scancode_to_name(c.tecla);
        key[c.tecla] = 0;
    }
    // The loop covers every control from TRASTE_1 to OTRA_VEZ in enum order, and none has keys of
    // its own without a file.
    for (int c = TRASTE_1; c <= OTRA_VEZ; ++c)
        EXPECT_FALSE(teclas_propias(control(c))) << NOMBRE_DE_CONTROL[c];
    EXPECT_EQ(nombre_de_teclas(RASGUEO), "BACKSPACE");
}

TEST_F(Mandos, KeysOfTheirOwnReplaceTheGamesKeys)
{
    // "a  s" binds two keys to one control; NOSUCHKEY and an empty value leave that control on the
    // game's own keys.
    escribir_preferencias("[keys]\n"
                          "strum = SPACE\n"
                          "fret1 = a  s\n"
                          "fret3 = E\n"
                          "pause = NOSUCHKEY\n"
                          "escape =\n"
                          "restart = F5\n");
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
        {KEY_F5, {OTRA_VEZ}},
        {KEY_R, {}},
    };
    for (const auto &c : casos) {
        key[c.tecla] = 1;
        EXPECT_EQ(sostenidos(), c.esperados) << scancode_to_name(c.tecla);
        key[c.tecla] = 0;
    }
    // A control has keys of its own only when its list differs from the game's: fret3 = E names
    // the default key, so it stays false.
    EXPECT_TRUE(teclas_propias(RASGUEO));
    EXPECT_TRUE(teclas_propias(TRASTE_1));
    EXPECT_FALSE(teclas_propias(TRASTE_3));
    EXPECT_FALSE(teclas_propias(PAUSA));
    EXPECT_EQ(nombre_de_teclas(RASGUEO), "SPACE");
    // Several keys for one control are joined with one space, as pause's P and PAUSE show.
    EXPECT_EQ(nombre_de_teclas(PAUSA), "P PAUSE");
}

}  // namespace
}  // namespace prueba_de_mandos
