// The board's rules, as the play loop and the chart validator both play
// them: the lanes, the notes' rise from below the screen to the target
// strip and past it, and the judgement of a strum. The note board
// (juego/tablero.h) is these rules with a song's chart, music and pictures;
// the validator plays them bare, tick by tick.
#pragma once

#include <vector>

#include "reglamento/juicios.h"

// Lane mask bits: lanes 1, 2, 3 are played with Q, W, E.
enum { CARRIL_1 = 1, CARRIL_2 = 2, CARRIL_3 = 4 };

constexpr int Y_ENTRADA = 490;       // y of a note when loaded, below the screen
constexpr int Y_OBJETIVO = 80;       // y of the target strip
constexpr int PIXELES_POR_PASO = 3;  // pixels a note rises per logic step
constexpr int Y_ESCAPE = -10;        // a note whose y falls below this has escaped

// Steps a note takes from Y_ENTRADA to the target strip (137): it rises on
// the step that wakes it too, so charts place the due tick this many ticks
// after the start tick.
constexpr int PASOS_HASTA_FRANJA =
    (Y_ENTRADA - Y_OBJETIVO + PIXELES_POR_PASO - 1) / PIXELES_POR_PASO;
// Steps a note keeps rising after its due tick until it escapes.
constexpr int PASOS_HASTA_ESCAPE = (Y_OBJETIVO - Y_ESCAPE) / PIXELES_POR_PASO + 2;

// One chart entry. Ticks are values of cuadro_actual.
struct golpe {
    int y;              // screen y; Y_ENTRADA until active, then rising
    bool activo;        // on its way up the board
    int trastes;        // lane mask; several bits make a chord
    int cuadro_inicio;  // tick at which it becomes active
    int cuadro_golpe;   // tick at which it should be struck
};

struct notas_en_tablero {
    int estado = 0;            // lane mask of the frets held this logic step
    std::vector<golpe> notas;  // the chart in file order
    int cuadro_golpeado = -1;  // due tick of the note the last strum struck
    int cuadro_escapado = -1;  // due tick of the last note that escaped

    void set_estado(int estado);
    // The notes' motion in the logic step of tick cuadro: those starting on
    // it wake, the active ones rise. True when one escaped the board.
    bool mover(int cuadro);
    // A strum in tick cuadro with the frets of estado: the judgement code.
    int juzgar(int cuadro);
};

// The board's share of the logic step of tick cuadro, with the frets held
// (a lane mask) and the strum given: a held strum counts once, arming again
// only after a step with it up (armado, the loop's own). Returns the
// judgement code of the step; escapo is raised when a note escaped.
int paso_con_trastes(
    notas_en_tablero &t, int cuadro, int botones, bool rasgueo, bool &armado, bool &escapo);
