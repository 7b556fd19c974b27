// The game clock: a 40 Hz tick count that only runs while the song's music
// plays past its first beat, and the scheduler that tells the play loop
// whether to run a logic step, draw a frame, wait, or finish.
#pragma once

// Answers of tiempo::que_hacer.
enum {
    PASO_LOGICA = 1,  // run one logic step
    PASO_DIBUJO = 2,  // draw one frame
    PASO_ESPERA = 3,  // nothing to do until the next tick
    PASO_FIN = 4,     // the music has ended; the clock has been stopped
};

// Logic steps per second; every chart and cue time is counted in these ticks.
constexpr int TICKS_POR_SEGUNDO = 40;

// Timer callback, run by the library's timer thread. It must stay this small:
// a test of the music position and two atomic increments.
void update();

class tiempo {
public:
    int ultimo_beat = 0;    // music beat number seen by the last cambio_de_beat
    bool dibujado = false;  // a frame has been drawn since the last logic step
    int ritmo = TICKS_POR_SEGUNDO;  // ticks per second, as empezar was given

    void empezar(int ritmo);
    void parar();
    // A paused song: the callback is removed before the music stops, so no
    // tick is counted over silence, and the music goes on before the
    // callback is back. Steps owed at the pause are run after it.
    void pausar();
    void reanudar();
    int que_hacer();
    bool cambio_de_beat();
};
