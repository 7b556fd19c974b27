// What the rules-of-play tests share: the small data tree of the play
// tests and a fresh board, clock and animation for each test.
#pragma once

#include <gtest/gtest.h>

#include "comun/globales.h"
#include "escenario.h"
#include "juego/video.h"
#include "sondeo.h"

class Reglas : public ::testing::Test {
protected:
    void SetUp() override
    {
        escenario::preparar({}, 0);
        cuadro_actual = 0;
        escapo = false;
        gameover = false;
        close_fli();
        sondeo::reiniciar();
    }
};
