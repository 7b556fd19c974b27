// The annex of a chart the game makes: after the 2 + 6N bytes of its notes,
// which the board reads as it always did, the four bytes "TTS1", then for
// each note its largo, cola, marcas and holgura, then the number of
// sections and each section's tick, name length and name bytes. All words
// big-endian unsigned 16-bit, as the notes'. A chart without an annex (the
// built-in songs') plays as it always did: no tails, no marks, no sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datos/notas_chart.h"

constexpr char ANEXO_FIRMA[4] = {'T', 'T', 'S', '1'};
// A section's name is cut to this many bytes, and a chart keeps this many
// sections at most: a song of thousands of markers is named by its first.
constexpr size_t SECCION_NOMBRE_MAXIMO = 40;
constexpr size_t SECCIONES_MAXIMAS = 1024;
constexpr size_t ANEXO_BYTES_MAXIMO =
    4 + 8 * CHART_NOTAS_MAXIMO + 2 + SECCIONES_MAXIMAS * (4 + SECCION_NOMBRE_MAXIMO);

// The chart has something only the annex can hold.
bool necesita_anexo(const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones);

// Appends the annex of these notes and sections to bytes. False, with the
// reason, when a value does not fit a word or there are too many sections.
bool escribir_anexo(const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones,
                    std::string &bytes,
                    std::string &error);

// Reads the annex from the largo bytes at b into the notes already read and
// secciones. No bytes at all is no annex; anything else must be exactly one
// annex for this many notes, with each tail's lanes among its note's and
// each section's name printable, in time order. False, with the reason,
// leaving notes and sections as they were.
bool leer_anexo(const uint8_t *b,
                size_t largo,
                std::vector<nota_chart> &notas,
                std::vector<seccion_chart> &secciones,
                std::string &error);
