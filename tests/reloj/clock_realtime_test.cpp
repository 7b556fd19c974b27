// The game clock on the real 40 Hz timer and the real MIDI player, on a
// two-second tune: ticks count at 40 per second from the music's first beat
// and the clock answers PASO_FIN once the music has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "allegro_prueba.h"
#include "comun/globales.h"
#include "fixtures.h"
#include "reloj/tiempo.h"

namespace {

double segundos_entre(reloj_de_pared::time_point a, reloj_de_pared::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

class TiempoReal : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(allegro_de_prueba(), 0) << "needs an X display";
        install_timer();
        install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    }
};

TEST_F(TiempoReal, TicksRunAtFortyPerSecondFromTheFirstBeatUntilTheMusicEnds)
{
    fixture::directorio aqui;
    fixture::escribir("tune.mid", fixture::smf(4));  // four quarters at 120 per minute: 2 s
    MIDI *musica = load_midi("tune.mid");
    ASSERT_NE(musica, nullptr);

    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO);
    const auto inicio = reloj_de_pared::now();
    play_midi(musica, 0);

    reloj_de_pared::time_point primer_tick{}, ultimo_tick{};
    int visto = 0, pasos_de_logica = 0, paso = 0;
    while ((paso = tiempo.que_hacer()) != PASO_FIN &&
           segundos_entre(inicio, reloj_de_pared::now()) < 10) {
        if (paso == PASO_LOGICA)
            ++pasos_de_logica;
        if (cuadro_actual != visto) {
            visto = cuadro_actual;
            (visto == 1 ? primer_tick : ultimo_tick) = reloj_de_pared::now();
        }
    }
    const auto fin = reloj_de_pared::now();
    ASSERT_EQ(paso, PASO_FIN) << "the clock never saw the end of the music";
    EXPECT_LT(midi_pos, 0);

    // The first tick follows the music's first event, itself one MIDI
    // player period after play_midi.
    EXPECT_LT(segundos_entre(inicio, primer_tick), 0.08);
    const double rate = (visto - 1) / segundos_entre(primer_tick, ultimo_tick);
    EXPECT_NEAR(rate, 40.0, 1.0);
    EXPECT_NEAR(visto, 80, 3) << "two seconds of music";
    EXPECT_EQ(pasos_de_logica, visto) << "a logic step for every tick, none lost";
    EXPECT_LT(segundos_entre(ultimo_tick, fin), 0.1)
        << "the end is noticed at the next idle answer";

    // Once stopped, the callback is gone: nothing counts any more.
    midi_pos = 1;
    rest(100);
    EXPECT_EQ(cuadro_actual, visto);
    midi_pos = -1;
    destroy_midi(musica);
}

// With the sound heard 100 ms after the MIDI player (the test plays the
// player by hand): tick k's step falls mid-tick of the heard music, the
// beat light changes when the beat is heard, and the song ends when the
// music's end is heard.
TEST_F(TiempoReal, WithADelayTicksCountFromTheHeardFirstBeat)
{
    constexpr double RETRASO = 0.100, TICK = 1.0 / TICKS_POR_SEGUNDO;
    midi_pos = 0;
    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO, 100);
    const auto inicio = reloj_de_pared::now();
    std::vector<double> pasos;  // seconds after beat 1 was played, per tick
    double beat_dos = -1, fin = -1;
    int paso = 0;
    while (segundos_entre(inicio, reloj_de_pared::now()) < 5) {
        const double t = segundos_entre(inicio, reloj_de_pared::now()) - 0.2;  // beat 1 at 0.2 s
        midi_pos = t < 0 ? 0 : t < 0.5 ? 1 : t < 1 ? 2 : -3;
        paso = tiempo.que_hacer();
        if (paso == PASO_FIN) {
            fin = t;
            break;
        }
        // Each tick stamped when first seen; ticks that came together (a
        // busy machine) share the stamp of the later one.
        while (int(pasos.size()) < cuadro_actual)
            pasos.push_back(t);
        if (paso == PASO_LOGICA && tiempo.cambio_de_beat() && tiempo.ultimo_beat == 2)
            beat_dos = t;
        rest(0);
    }
    ASSERT_EQ(paso, PASO_FIN);
    ASSERT_GE(pasos.size(), 30u);
    // Within 5 ms: the loop's own polling and a busy machine's timer thread.
    for (size_t k = 1; k <= pasos.size(); k += 10)
        EXPECT_NEAR(pasos[k - 1], RETRASO + (double(k) - 0.5) * TICK, 0.005) << "tick " << k;
    EXPECT_NEAR(double(pasos.size()), 1.0 / TICK, 1) << "one second of music, its echo included";
    EXPECT_NEAR(beat_dos, 0.5 + RETRASO, TICK) << "the beat light follows the heard beat";
    EXPECT_NEAR(fin, 1.0 + RETRASO, 1.5 * TICK) << "the end is heard a delay after it is played";
    midi_pos = -1;
}

TEST_F(TiempoReal, MissingMusicEndsTheSongAtOnce)
{
    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO);
    play_midi(nullptr, 0);  // what a board with no music starts
    rest(100);
    EXPECT_EQ(tiempo.que_hacer(), PASO_DIBUJO);
    EXPECT_EQ(tiempo.que_hacer(), PASO_FIN);
    EXPECT_EQ(cuadro_actual, 0);
}

}  // namespace
