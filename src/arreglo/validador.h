// The chart validator: plays a chart through the game's own note board with
// a perfect player, checks the rules a human needs to play it, and measures
// it. Used by the chart command and by the tests.
#pragma once

#include "datos/notas_chart.h"

#include <string>
#include <vector>

// What a human can play, in ticks (1/40 s) between the strums of two notes.
struct reglas_de_toque {
    int hueco_minimo = 4;   // any two strums; the key must also go up in between
    int cambio_minimo = 4;  // two strums whose frets differ
};

struct informe_chart {
    int notas = 0;
    int acordes_2 = 0;                 // notes on two lanes
    int acordes_3 = 0;                 // notes on all three lanes
    int primer_golpe = 0;              // tick of the first note due, 0 when empty
    int ultimo_golpe = 0;              // tick of the last note due
    double densidad_media = 0;         // notes per second from the first note to the last
    int maximo_por_segundo = 0;        // most notes due within any 40 consecutive ticks
    int hueco_minimo = -1;             // shortest gap between strums in ticks; -1 under two notes
    int hueco_minimo_con_cambio = -1;  // the same between notes of different frets
    int cool = 0, good = 0, errados = 0, escapadas = 0;  // the perfect player's play
    // The faults, a few sentences of each kind and then one that counts the
    // rest of that kind; empty when playable.
    std::vector<std::string> fallas;

    bool aprobado() const { return fallas.empty(); }
};

// Sets the library up without a display (SYSTEM_NONE) once, and moves into
// the data tree whose gfx/tablero.dat the game's note board loads. False,
// with the reason, when that file is missing or damaged.
bool preparar_validador(const std::string &datos, std::string &error);

// Plays the chart: on every logic step from tick 1 (but those with no note
// on the board and none due, where the keys would all be up) it holds
// exactly the frets of the note due next, presses the strum key only on
// that note's due tick and runs the board's step as the play loop runs it,
// by the same rules (notas_en_tablero.h) on its own notes and ticks: the
// play loop's state is never touched. Every note must be struck COOL by its own strum, none may
// escape and no strum may be wrong; the rules are checked as well.
// Time and memory grow as n log n in the notes, whatever their ticks.
// Needs preparar_validador.
informe_chart validar_chart(const std::vector<nota_chart> &notas, const reglas_de_toque &reglas);

// The report as the chart command prints it, several lines.
std::string describir(const informe_chart &informe);
