// The base of a test suite that listens to the game through the paced test
// card: its set-up starts the card, points the library's ALSA at it, starts
// Allegro and its timer (and a 640 x 480 window with the frame surface, for
// suites that play through the board) and installs digital sound with the
// game's sound settings, or those TRASTES_BUFFER asks for (oido.h). With an
// instrument set it installs the library's MIDI synthesiser as well.
//
// A suite calls instalar from its own SetUpTestSuite; the card and the
// library's sound go at its end.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "tarjeta_pautada.h"

// The work of prueba_con_tarjeta::instalar: the card, or null when it could
// not be started; `listo` says whether digital sound (and the window) came up.
std::unique_ptr<tarjeta_pautada> instalar_en_tarjeta(const char *instrumentos, bool ventana,
                                                     bool &listo);

template <class Prueba = ::testing::Test>
class prueba_con_tarjeta : public Prueba {
protected:
    static void instalar(const char *instrumentos = nullptr, bool ventana = false)
    {
        tarjeta = instalar_en_tarjeta(instrumentos, ventana, listo);
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        tarjeta.reset();
    }
    void SetUp() override { ASSERT_TRUE(listo) << "no sound or no window: " << allegro_error; }

    inline static std::unique_ptr<tarjeta_pautada> tarjeta;
    inline static bool listo = false;
};
