// The judgements of play, one row each: what a strum or an escaped note
// comes to. Every rule of judging is written here once: the board reads the
// windows, the bar the energy changes, their bounds and counters, the flash
// the words and colour ramps, and the replays and the chart validator read
// the same rows.
#pragma once

#include <climits>

// Judgement codes: what a logic step's strum came to. 2 is not used.
enum {
    GOLPE_NINGUNO = 0,  // no strum this step
    GOLPE_ERRADO = 1,   // a strum that matched no note
    GOLPE_GOOD = 3,     // within the GOOD window of the note's due tick
    GOLPE_COOL = 4,     // within the COOL window
};

constexpr int ENERGIA_INICIAL = 120;  // energy of a new song
constexpr int ENERGIA_MAXIMA = 160;   // a COOL adds nothing from here on: 40 gauge units

// The bar's counters a judgement adds one to.
enum contador { SIN_CONTADOR, CONTADOR_COOLS, CONTADOR_GOODS, CONTADOR_MISSES };

struct rgb_flash {
    int r, g, b;
};

struct juicio {
    const char *nombre;    // the code's name, as a replay's log writes it
    int codigo;            // judgement code; the flash restarts with it
    int ventana;           // ticks either side of the due tick; -1 for no strike on a note
    int energia;           // change of the bar's energy
    int tope;              // a gain is made only while the energy is below this
    int piso;              // a loss never takes the energy below this
    contador cuenta;       // counter of the bar it adds one to
    bool alarga_racha;     // a hit that lengthens the run of hits; otherwise it ends it
    const char *palabra;   // the flash's word; nullptr: the word of its code's first row
    rgb_flash color;       // the word's colour at frame 0 of the flash
    rgb_flash desvanecer;  // taken off the colour at each frame: black at the 30th
};

// Rows by kind of judgement.
enum { FILA_COOL, FILA_GOOD, FILA_WRONG, FILA_MISS, JUICIOS_TOTAL };

// The windows are one and two 25 ms ticks: as tight as a 40 Hz step can
// judge, and the GOOD one wide enough for a hand that is a step early or late.
// Only a COOL fills the gauge, so the energy rewards timing, not strumming;
// an escaped note costs four times what a wrong strum does, and a wrong strum
// has no floor, so strumming at random empties the gauge for good.
// One row per judgement, in columns.
// clang-format off
constexpr juicio JUICIOS[JUICIOS_TOTAL] = {
//   nombre    codigo        ventana energia tope            piso     cuenta           racha  palabra  color         desvanecer
    {"COOL",   GOLPE_COOL,   1,       1,     ENERGIA_MAXIMA, INT_MIN, CONTADOR_COOLS,  true,  "COOL",  {0, 240, 0},  {0, 8, 0}},
    {"GOOD",   GOLPE_GOOD,   2,       0,     INT_MAX,        INT_MIN, CONTADOR_GOODS,  true,  "GOOD",  {0, 120, 0},  {0, 4, 0}},
    {"ERRADO", GOLPE_ERRADO, -1,     -4,     INT_MAX,        INT_MIN, SIN_CONTADOR,    false, "MISS",  {240, 0, 0},  {8, 0, 0}},
    // An escaped note has no code of its own: it flashes as a wrong strum.
    {"ERRADO", GOLPE_ERRADO, -1,    -16,     INT_MAX,        0,       CONTADOR_MISSES, false, nullptr, {0, 0, 0},    {0, 0, 0}},
};
// clang-format on

constexpr int COOL_VENTANA = JUICIOS[FILA_COOL].ventana;
constexpr int GOOD_VENTANA = JUICIOS[FILA_GOOD].ventana;

// The first row of a judgement code, or nullptr for GOLPE_NINGUNO and codes
// no row has.
constexpr const juicio *juicio_de(int codigo)
{
    for (const juicio &j : JUICIOS)
        if (j.codigo == codigo && j.codigo != GOLPE_NINGUNO)
            return &j;
    return nullptr;
}
