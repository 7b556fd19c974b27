// Chart files: N, then trastes, cuadro_inicio, cuadro_golpe of each note, all
// big-endian unsigned 16-bit words (2 + 6N bytes), as the game's loader reads.
#pragma once

#include <string>
#include <vector>

// One note of a chart, with the meaning of the game's golpe fields.
struct nota_chart {
    int trastes;        // lane mask: 1, 2, 4 for lanes 1, 2, 3; chords set several bits
    int cuadro_inicio;  // tick at which the note starts rising
    int cuadro_golpe;   // tick at which it should be struck
};

bool operator==(const nota_chart &a, const nota_chart &b);

// Writes the notes in the order given. False when a value does not fit a
// word or the file cannot be written.
bool escribir_chart(const std::string &ruta, const std::vector<nota_chart> &notas,
                    std::string &error);

// Reads a chart; false when the file is missing or is not exactly 2 + 6N
// bytes long for the N it announces.
bool leer_chart(const std::string &ruta, std::vector<nota_chart> &notas, std::string &error);
