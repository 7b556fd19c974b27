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

// How a note went: not yet, struck, escaped.
enum { NOTA_PENDIENTE, NOTA_GOLPEADA, NOTA_FALLADA };
// Its tail: none, waiting for its note to be struck, held now, held to its
// end, let go early (or its note escaped).
enum { COLA_NINGUNA, COLA_ESPERA, COLA_SOSTENIDA, COLA_TENIDA, COLA_SOLTADA };

// One chart entry. Ticks are values of cuadro_actual.
struct golpe {
    int y;              // screen y; Y_ENTRADA until active, then rising
    bool activo;        // on its way up the board
    int trastes;        // lane mask; several bits make a chord
    int cuadro_inicio;  // tick at which it becomes active
    int cuadro_golpe;   // tick at which it should be struck
    // A chart's annex (anexo_chart.h): its tail, marks and the release
    // its tail forgives; and how its play went (juego/colas.cpp).
    int largo = 0;    // ticks its tail lasts after cuadro_golpe; 0: none
    int cola = 0;     // lanes whose frets hold the tail
    int marcas = 0;   // MARCA_HOPO, MARCA_TAP
    int holgura = 0;  // ticks before the tail's end a release still counts as held
    int suerte = NOTA_PENDIENTE;
    int estado_cola = COLA_NINGUNA;
    int pasos_tenidos = 0;  // steps its tail was held, for the energy they earn
};

// The notes' motion in the logic step of tick cuadro: those starting on it
// wake, the active ones rise. True when one escaped the board; the last to
// escape gives its due tick to cuadro_escapado.
bool mover_notas(std::vector<golpe> &notas, int cuadro, int &cuadro_escapado);

// A strike of one note in tick cuadro with the frets of estado (a lane
// mask): an active note of those frets (or of those less the frets
// sostenidos, held for tails) within a judgement's window is struck with
// that judgement's code, and gives its due tick to cuadro_golpeado; else
// GOLPE_NINGUNO.
int juzgar_nota(golpe &nota, int estado, int sostenidos, int cuadro, int &cuadro_golpeado);

// A strum in tick cuadro: the first note of the chart that juzgar_nota
// strikes closes with its code, even when a later one would have been a
// COOL; with none the strum is GOLPE_ERRADO.
int juzgar_rasgueo(std::vector<golpe> &notas,
                   int estado,
                   int cuadro,
                   int &cuadro_golpeado,
                   int sostenidos = 0);

// Whether the strum of this step is judged: a held strum counts once, and
// arms again (armado, the player's own state) only after a step with it up.
bool rasgueo_armado(bool rasgueo, bool &armado);
