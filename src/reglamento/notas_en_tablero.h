// The board's rules, as the play loop and the chart validator both play
// them: the lanes, the notes' rise from below the screen to the target
// strip and past it, and the judgement of a strum. The note board
// (juego/tablero.h) is these rules with a song's chart, music and pictures;
// the validator plays them on its own notes, tick by tick.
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

// The notes' motion in the logic step of tick cuadro: those starting on it
// wake, the active ones rise. True when one escaped the board; the last to
// escape gives its due tick to cuadro_escapado.
bool mover_notas(std::vector<golpe> &notas, int cuadro, int &cuadro_escapado);

// A strum in tick cuadro with the frets of estado (a lane mask): the first
// active note of those frets, in chart order, within a judgement's window
// closes with that judgement's code, and gives its due tick to
// cuadro_golpeado; with none the strum is GOLPE_ERRADO.
int juzgar_rasgueo(std::vector<golpe> &notas, int estado, int cuadro, int &cuadro_golpeado);

// Whether the strum of this step is judged: a held strum counts once, and
// arms again (armado, the player's own state) only after a step with it up.
bool rasgueo_armado(bool rasgueo, bool &armado);
