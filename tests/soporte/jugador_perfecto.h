// A scripted perfect player: on its own thread it watches cuadro_actual and,
// for each note of a chart in turn, holds exactly the note's frets and
// strikes the strum key one tick before its due tick (the frets already
// held since the previous strum was released), releasing the strum one tick
// after it; each tail's frets it holds to the tail's end. When the clock goes
// back (a looped section's next pass) it starts again from the first note.
// When the MIDI music has ended (for a song of its own recordings,
// from its last strum on) it taps Enter, to leave the results screen. It
// writes key[] as the keyboard driver would.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "datos/notas_chart.h"

class jugador_perfecto {
public:
    explicit jugador_perfecto(std::vector<nota_chart> chart, bool con_midi = true);
    ~jugador_perfecto();
    jugador_perfecto(const jugador_perfecto &) = delete;
    jugador_perfecto &operator=(const jugador_perfecto &) = delete;

    int rasgueos() const { return hechos; }  // strums struck so far
    // Processor time the player's own thread used, in seconds; known once it stopped.
    double segundos_de_cpu() const { return cpu; }
    void parar();

private:
    void jugar();

    std::vector<nota_chart> notas;
    bool con_midi;  // the song's end is its MIDI music's
    std::atomic<bool> seguir{true};
    std::atomic<int> hechos{0};
    double cpu = 0;
    std::thread hilo;
};
