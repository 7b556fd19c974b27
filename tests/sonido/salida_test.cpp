// The game's sound settings through a card that behaves like one: the paced
// test card takes 44,100 frames a second whatever the game does, so a
// buffer that starves the card shows as frames it had to fill. Songs and
// the options tune must reach it whole, and a click must be heard after
// the delay the game's clock allows for.
//
// TRASTES_BUFFER=PxF measures another buffer than the game's (oido.h).
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "arranque/arranque.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "oido.h"
#include "prueba_con_tarjeta.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"

namespace {

constexpr double MINIMO_DEL_JUEGO = 0.999;  // of the frames the card played
constexpr int INTENTOS = 3;

class Salida : public prueba_con_tarjeta<> {
protected:
    static void SetUpTestSuite() { instalar(TRASTES_DATA_DIR "/patches.dat"); }
};

TEST_F(Salida, SongsAndTheOptionsTuneReachTheCardWhole)
{
    const struct {
        std::string musica;
        int vueltas;  // 1: the tune loops, as on the options screen
    } casos[] = {
        {std::string(TRASTES_DATA_DIR "/") + CANCIONES[0].musica, 0},
        {MENU_TUNE_PRUEBA, 1},
    };
    const buffer_de_sonido b = buffer_medido();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.musica);
        MIDI *musica = load_midi(c.musica.c_str());
        ASSERT_NE(musica, nullptr);
        // The machine is shared: a run that other work spoils is tried again,
        // up to three times. Settings that starve the card fail every time.
        double mejor = 0;
        for (int intento = 0; intento < INTENTOS && mejor < MINIMO_DEL_JUEGO; ++intento) {
            play_midi(musica, c.vueltas);
            rest(500);  // the first notes reach the card
            const long desde = tarjeta->frames();
            rest(30000);
            const sonido_oido oido = tarjeta->desde(desde);
            stop_midi();
            // Frames lost while the card itself stood still are neither the
            // game's nor the settings'.
            const double debidos = double(oido.muestras.size() - oido.rellenos_parada);
            const double del_juego = double(oido.del_juego()) / debidos;
            std::printf("%dx%d %s: %.1f s, %.3f %% of frames from the game, %ld filled, of which "
                        "%ld while the card itself was held up; load %.1f\n",
                        b.periodos, b.frames, c.musica.c_str(),
                        double(oido.muestras.size()) / FRAMES_POR_SEGUNDO, 100 * del_juego,
                        oido.rellenos, oido.rellenos_parada, carga());
            EXPECT_GE(oido.muestras.size(), size_t(29 * FRAMES_POR_SEGUNDO)) << "the card stopped";
            if (oido.rellenos_parada < 2 * FRAMES_POR_SEGUNDO)
                mejor = std::max(mejor, del_juego);
        }
        destroy_midi(musica);
        EXPECT_GE(mejor, MINIMO_DEL_JUEGO);
    }
}

// The clicks of the calibration metronome, each timed from the moment the
// MIDI player played it to the start of its sound.
TEST_F(Salida, AClickIsHeardAfterTheDelayTheClockAllowsFor)
{
    const buffer_de_sonido b = buffer_medido();
    const long desde = tarjeta->frames();
    const std::vector<double> tocados = tocar_metronomo();
    rest(400);
    ASSERT_EQ(tocados.size(), size_t(METRONOMO_CLICKS)) << "the metronome did not play through";
    std::vector<double> retrasos =
        retrasos_de_los_clicks(tocados, arranques(tarjeta->desde(desde), b.frames), 0.3);
    ASSERT_GE(retrasos.size(), size_t(METRONOMO_CLICKS - 2)) << "clicks not heard";
    std::sort(retrasos.begin(), retrasos.end());
    const double mediana = retrasos[retrasos.size() / 2];
    const double buffer_ms = 1000.0 * b.periodos * b.frames / FRAMES_POR_SEGUNDO;
    const double de_la_tarjeta = mediana - tarjeta->ms_de_tuberia();
    std::printf("%dx%d: clicks heard %.1f ms after the MIDI player (%.1f to %.1f), %.1f ms "
                "(%.2f ticks) less the test card's pipe, %.1f ms beyond the buffer; load %.1f\n",
                b.periodos, b.frames, mediana, retrasos.front(), retrasos.back(), de_la_tarjeta,
                de_la_tarjeta / 25, de_la_tarjeta - buffer_ms, carga());
    EXPECT_NEAR(de_la_tarjeta, retraso_de_salida(b), 10.0);
}

}  // namespace
