// Golden replays of the play loop: a chart, the keys held at each tick, and
// the judgements, counters, energy and ending that the real play_song must
// produce. The replay feeds the clock's callback, midi_pos and key[] itself
// from the loop's idle passes, one tick per pass, so a whole song runs in
// milliseconds and always the same way. The format is in replays/README.md.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "escenario.h"

namespace replay {

struct entrada {
    std::vector<nota_chart> chart;
    // Keys held from a tick's logic step on: the tick and the key codes.
    std::vector<std::pair<int, std::vector<int>>> teclas;
    std::vector<int> toques;                 // strums pressed and released before a tick's step
    std::vector<std::pair<int, int>> lotes;  // (tick, n): n ticks arrive at once from tick on
    int escape = -1;     // tick before whose step Escape is pressed; 0 = before beat 1
    int fin = 1000;      // the music ends after this tick's step
    int precision = -2;  // expected accuracy at the end, tenths of a percent; -2: not checked
    int racha = -1;      // expected longest run; -1: not checked
    std::vector<std::string> esperado;  // the expected log, line by line
    std::vector<int> en_el_final;       // keys tapped on the end screen, in turn, before Enter
};

// Reads a replay file; fails the current test on a line it cannot read.
entrada leer(const std::string &ruta);

// One Num Lock call: the tick it was made at and its argument.
struct llamada_leds {
    int cuadro, valor;
};

struct salida {
    std::vector<std::string> log;       // one line per tick where something happened, then the end
    std::vector<llamada_leds> leds;     // every set_leds call of the song
    std::vector<int> pasos_por_cuadro;  // logic steps fed at each tick fed, by order
    std::vector<int> beats;             // midi_pos while each of those ticks was fed
    int precision = -1, racha = -1;     // the bar's accuracy and longest run after the last tick
};

// Plays the replay through the real play_song. al_observar, when given, is
// called after each fed tick's frame, with the tick.
salida correr(const entrada &e, const std::function<void(int)> &al_observar = {});

// Empty when the log matches; otherwise where they first part.
std::string comparar(const std::vector<std::string> &log, const std::vector<std::string> &esperado);

}  // namespace replay
