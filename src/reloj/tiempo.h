// The game clock: a 40 Hz tick count that only runs while the song's music
// is heard past its first beat, and the scheduler that tells the play loop
// whether to run a logic step, draw a frame, wait, or finish.
//
// The music is heard a little after the MIDI player plays it: the sound
// card's buffer and whatever lies beyond it (a sound server, a Bluetooth
// link) hold it back. The clock is given that delay, `retraso`, and counts
// its ticks from the moment the first beat is heard, so notes, judgements,
// video cues, the end of the song and the beat light follow what the player
// hears. With no delay it counts from the MIDI player itself.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "comun/segundos.h"

class audio_ogg;

// Answers of tiempo::que_hacer.
enum {
    PASO_LOGICA = 1,  // run one logic step
    PASO_DIBUJO = 2,  // draw one frame
    PASO_ESPERA = 3,  // nothing to do until the next tick
    PASO_FIN = 4,     // the music has ended; the clock has been stopped
};

// Timer callback, run by the library's timer thread. It must stay this small:
// a test of the music position and a few atomic counts.
void update();

// The counters update keeps, for the tests that drive the clock by calling
// update themselves: the logic steps owed, and the echo (the ticks the
// music is heard after its player ends, which empezar sets from the delay).
int pasos_debidos();
void olvidar_pasos_debidos();
// ticks of echo, none of them pending yet.
void poner_eco(int ticks);

class tiempo {
public:
    int ultimo_beat = 0;            // heard beat number seen by the last cambio_de_beat
    bool dibujado = false;          // a frame has been drawn since the last logic step
    int ritmo = TICKS_POR_SEGUNDO;  // ticks per second, as empezar was given
    int retraso = 0;                // ms from the MIDI player to the heard sound, 0 or more
    // The tick a song of its own recordings sought to before its start is
    // heard at (a practice from a section); empezar_con_audio makes it 0.
    int cuadro_de_partida = 0;

    // retraso_ms below 0 is taken as 0: ticks cannot count before the music plays.
    void empezar(int ritmo, int retraso_ms = 0);
    // Ticks on the heard position of audio, already started, with the
    // delay of the output and the player's offset in retraso_ms; the beat
    // light on the ticks of its tempo map's beats, in order.
    void empezar_con_audio(audio_ogg &audio, int retraso_ms, std::vector<int> cuadros_de_beat);
    void parar();
    // A paused song: the callback is removed before the music stops, so no
    // tick is counted over silence, and the music goes on before the
    // callback is back. Steps owed at the pause are run after it.
    void pausar();
    void reanudar();
    int que_hacer();
    bool cambio_de_beat();

private:
    // With a delay, update is installed only once the first beat is heard
    // (less half a tick, so each tick's step falls mid-tick of the heard music,
    // as with no delay on average).
    bool contando = true;                      // update is installed and counts
    double primer_beat = -1;                   // seconds when the MIDI player reached beat 1
    std::deque<std::pair<double, int>> beats;  // beat changes not heard yet: when played, beat
    int beat_oido = 0;

    void anotar_beats(double ahora);

    audio_ogg *audio = nullptr;       // the song's own audio; null for a MIDI song
    std::vector<int> beats_de_audio;  // ticks of its beats
    int que_hacer_con_audio();
};
