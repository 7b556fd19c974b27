// The game clock driven by hand: the test plays the timer thread (update)
// and the MIDI player (midi_pos), so each scenario runs in microseconds.
#include <gtest/gtest.h>

#include <vector>

#include "comun/globales.h"
#include "reloj/tiempo.h"

namespace {

// What the library would hold before a song: no music, counters at rest.
class Tiempo : public ::testing::Test {
protected:
    void SetUp() override
    {
        midi_pos = -1;
        olvidar_pasos_debidos();
        cuadro_actual = 0;
        poner_eco(0);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            update();
    }
    std::vector<int> respuestas(int n)
    {
        std::vector<int> r;
        for (int i = 0; i < n; ++i)
            r.push_back(tiempo.que_hacer());
        return r;
    }
    ::tiempo tiempo;
};

TEST_F(Tiempo, BeforeBeatOneItDrawsOnceThenWaitsAndCountsNothing)
{
    midi_pos = 0;  // play_midi has started, its first event is not played yet
    ticks(3);
    EXPECT_EQ(respuestas(4),
              (std::vector<int>{PASO_DIBUJO, PASO_ESPERA, PASO_ESPERA, PASO_ESPERA}));
    EXPECT_EQ(cuadro_actual, 0);
    EXPECT_EQ(pasos_debidos(), 0);

    midi_pos = 1;
    ticks(1);
    EXPECT_EQ(cuadro_actual, 1);
    EXPECT_EQ(respuestas(3), (std::vector<int>{PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
}

TEST_F(Tiempo, MusicThatNeverStartsFinishesOnTheFirstIdleAnswer)
{
    ticks(5);
    EXPECT_EQ(respuestas(2), (std::vector<int>{PASO_DIBUJO, PASO_FIN}));
    EXPECT_EQ(cuadro_actual, 0);
}

TEST_F(Tiempo, ThreeBatchedTicksGiveThreeLogicStepsThatSeeTheSameTickThenOneFrame)
{
    midi_pos = 3;
    ticks(3);
    std::vector<int> vistos;
    std::vector<int> pasos;
    for (int i = 0; i < 5; ++i) {
        pasos.push_back(tiempo.que_hacer());
        if (pasos.back() == PASO_LOGICA)
            vistos.push_back(cuadro_actual);
    }
    EXPECT_EQ(pasos,
              (std::vector<int>{PASO_LOGICA, PASO_LOGICA, PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
    // Ticks 1 and 2 are never seen by a logic step.
    EXPECT_EQ(vistos, (std::vector<int>{3, 3, 3}));
}

TEST_F(Tiempo, TheEndIsNoticedOnlyAfterOwedStepsAndTheirFrame)
{
    midi_pos = 7;
    ticks(2);
    midi_pos = -8;  // the music ended while two steps were owed
    ticks(4);       // ... and the ticks after it count nothing
    EXPECT_EQ(respuestas(4), (std::vector<int>{PASO_LOGICA, PASO_LOGICA, PASO_DIBUJO, PASO_FIN}));
    EXPECT_EQ(cuadro_actual, 2);
}

// With a delay to the heard sound, the music is heard for that long after
// its player ended: those ticks count, and only then does the song end.
TEST_F(Tiempo, TheHeardMusicOutlastsItsPlayerByTheEchoTicks)
{
    poner_eco(3);
    midi_pos = 9;
    ticks(2);
    midi_pos = -10;
    EXPECT_EQ(respuestas(4),
              (std::vector<int>{PASO_LOGICA, PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
    ticks(1);
    EXPECT_EQ(respuestas(3), (std::vector<int>{PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
    ticks(5);
    EXPECT_EQ(cuadro_actual, 5) << "two ticks of music and three of its echo";
    EXPECT_EQ(respuestas(4), (std::vector<int>{PASO_LOGICA, PASO_LOGICA, PASO_DIBUJO, PASO_FIN}));
}

TEST_F(Tiempo, AStepOwedAfterAFrameClearsTheDrawnMark)
{
    midi_pos = 1;
    ticks(1);
    EXPECT_EQ(respuestas(3), (std::vector<int>{PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
    ticks(1);
    EXPECT_EQ(respuestas(3), (std::vector<int>{PASO_LOGICA, PASO_DIBUJO, PASO_ESPERA}));
    EXPECT_EQ(cuadro_actual, 2);
}

TEST(CambioDeBeat, AnswersOnceForEachChangeOfTheBeatNumberIncludingTheEnd)
{
    struct caso {
        long midi_pos;
        bool cambio;
    };
    // A song whose first beat is 1, that jumps from beat 1 to 3 over a rest,
    // and whose end turns the position negative.
    const caso casos[] = {
        {0, false}, {1, true}, {1, false}, {1, false},  {3, true},
        {3, false}, {4, true}, {-5, true}, {-5, false}, {-1, true},
    };
    ::tiempo tiempo;
    for (const caso &c : casos) {
        midi_pos = c.midi_pos;
        EXPECT_EQ(tiempo.cambio_de_beat(), c.cambio) << "at midi_pos " << c.midi_pos;
    }
    EXPECT_EQ(tiempo.ultimo_beat, -1);
}

TEST(Update, CountsOnlyWhileTheMusicIsPastItsFirstBeat)
{
    const struct {
        long midi_pos;
        int cuenta;
    } casos[] = {{-1, 0}, {0, 0}, {1, 1}, {40, 1}, {-40, 0}};
    for (const auto &c : casos) {
        olvidar_pasos_debidos();
        cuadro_actual = 0;
        midi_pos = c.midi_pos;
        update();
        EXPECT_EQ(pasos_debidos(), c.cuenta) << "at midi_pos " << c.midi_pos;
        EXPECT_EQ(cuadro_actual, c.cuenta) << "at midi_pos " << c.midi_pos;
    }
}

}  // namespace
