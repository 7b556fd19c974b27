// How early or late each strike of a song was: measured as it is judged
// and summed up; dibujo_de_golpes.h draws it after the song.
#pragma once

#include <vector>

#include "comun/segundos.h"

constexpr double MS_POR_CUADRO = 1000.0 / TICKS_POR_SEGUNDO;  // a tick's milliseconds

// One note of the song, struck or missed.
struct golpe_medido {
    int cuadro;  // the note's due tick: where it lies across the picture
    int ms;      // the strike's moment less the due tick's, + late, - early; 0 for a miss
    bool fallo;  // the note escaped unstruck
};

// A strike further off than this is no COOL nor GOOD: the picture's scale.
constexpr int GOLPES_MS_MAXIMO = 75;
// A mean this far off or more offers to move the player's offset by it.
constexpr int GOLPES_MS_PARA_OFRECER = 11;

// The strike's error in ms. The press's own moment is the keyboard's (as
// calibration times taps): a press of a strum key at most a tick and a half
// before this step, made after the press of the last strike measured
// (ultima_pulsacion, which it moves on). With none (a controller, a replay)
// the error is what the judgement saw, whole ticks. paso_en is the moment of
// this step, cuadro_actual the tick it runs in, cuadro the note's due tick.
int error_del_golpe(int cuadro, int cuadro_actual, double paso_en, unsigned &ultima_pulsacion);

struct resumen_de_golpes {
    int golpes = 0;  // strikes measured
    int fallos = 0;  // notes missed
    int media = 0;   // mean error of the strikes, ms, rounded
    int desvio = 0;  // their standard deviation, ms, rounded
};
resumen_de_golpes resumir(const std::vector<golpe_medido> &golpes);

// The picture's width for a song stopped at tick cuadro: up to there, or to
// the latest note judged when that lies beyond it (struck a little early).
int cuadros_jugados(const std::vector<golpe_medido> &golpes, int cuadro);
