// What the controls tests share: the names of the controls, the preferences
// file and the device the library's driver reads, and a fresh board, keyboard
// and controller for each test.
#pragma once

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

namespace prueba_de_mandos {

using prueba::mando_virtual;
using controles = std::set<control>;

inline const char *NOMBRE_DE_CONTROL[CONTROLES] = {"fret 1", "fret 2", "fret 3", "strum",
                                                   "pause",  "escape", "restart", "up",
                                                   "down",   "left",   "right",  "enter"};

// Every control held now.
inline controles sostenidos()
{
    controles held;
    for (int c = 0; c < CONTROLES; ++c)
        if (sostenido(control(c)))
            held.insert(control(c));
    return held;
}

inline std::string nombres(const controles &cs)
{
    std::string texto;
    for (control c : cs)
        texto += std::string(NOMBRE_DE_CONTROL[c]) + " ";
    return texto.empty() ? "nothing" : texto;
}

inline void escribir_preferencias(const std::string &texto)
{
    std::ofstream(ARCHIVO_PREFERENCIAS) << texto;
}

// Where the library's driver finds the controller: its own configuration
// variable, as a player with a controller elsewhere would set it.
inline void usar_dispositivo(const std::string &ruta)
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

}  // namespace prueba_de_mandos
