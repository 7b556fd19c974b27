// Chart files: N, then trastes, cuadro_inicio, cuadro_golpe of each note, all
// big-endian unsigned 16-bit words (2 + 6N bytes), as the board's own loader
// (tablero::cargar) reads them. The one record and the one whole-file reader
// and writer of the chart tool, the tests and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A note's marks: played by fretting alone after a struck note (a hammer-on
// or pull-off), or by fretting alone whatever came before (a tap).
enum { MARCA_HOPO = 1, MARCA_TAP = 2 };

// One note of a chart, with the meaning of the board's golpe fields. The
// last four are the annex's (anexo_chart.h); a chart without one has them 0.
struct nota_chart {
    int trastes;        // lane mask: 1, 2, 4 for lanes 1, 2, 3; chords set several bits
    int cuadro_inicio;  // tick at which the note starts rising
    int cuadro_golpe;   // tick at which it should be struck
    int largo = 0;      // ticks its tail lasts after cuadro_golpe; 0: no sustain
    int cola = 0;       // lanes of the tail, within trastes (a chord's short notes have none)
    int marcas = 0;     // MARCA_HOPO, MARCA_TAP
    int holgura = 0;    // ticks before the tail's end a release still counts as held
};

// A named part of the song ("Verse 1"), from its tick on.
struct seccion_chart {
    int cuadro;
    std::string nombre;
};
bool operator==(const seccion_chart &a, const seccion_chart &b);

bool operator==(const nota_chart &a, const nota_chart &b);
// As {trastes, cuadro_inicio, cuadro_golpe}, for the tests' messages.
std::ostream &operator<<(std::ostream &os, const nota_chart &n);

// A chart's word of count caps its notes, and so its size in bytes.
constexpr size_t CHART_NOTAS_MAXIMO = 0xFFFF;
// The last tick a word holds: no note of a chart is due later.
constexpr int CHART_CUADRO_MAXIMO = 0xFFFF;
constexpr size_t CHART_BYTES_MAXIMO = 2 + 6 * CHART_NOTAS_MAXIMO;

// Writes the notes in the order given. False when a value does not fit a
// word or the file cannot be written.
bool escribir_chart(const std::string &ruta,
                    const std::vector<nota_chart> &notas,
                    std::string &error);
// The same with the annex after the notes, when a note has a tail or a mark
// or there are sections: a chart with none is written as above, byte for byte.
bool escribir_chart(const std::string &ruta,
                    const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones,
                    std::string &error);

// Reads a chart; false when the file is missing, no regular file, or not
// exactly 2 + 6N bytes long for the N it announces.
bool leer_chart(const std::string &ruta, std::vector<nota_chart> &notas, std::string &error);
// The same with the annex, when the file has one after its notes: then it
// must be exactly what the annex announces.
bool leer_chart(const std::string &ruta,
                std::vector<nota_chart> &notas,
                std::vector<seccion_chart> &secciones,
                std::string &error);

// A whole file's bytes; false, with the reason, when it cannot be opened,
// is no regular file or is longer than maximo bytes.
bool leer_bytes(const std::string &ruta,
                size_t maximo,
                std::vector<uint8_t> &bytes,
                std::string &error);
