// Small files built byte by byte for the tests: datafiles with
// chosen items, Standard MIDI Files, charts, and a scratch working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using bytes = std::vector<uint8_t>;

void put16(bytes &b, unsigned v);  // big-endian
void put32(bytes &b, uint32_t v);  // big-endian

struct objeto {
    std::string tipo;  // four characters, as "BMP " or "MIDI"
    bytes datos;
};

// A magenta bitmap stored at the given depth: 24 or 32 (both 3 bytes a
// pixel in a datafile) or -32 (4 bytes, with alpha).
objeto bitmap(int ancho, int alto, int bits = 24);
objeto midi();  // one short track
// A one-colour font of the characters primero to ultimo, every glyph
// ancho x alto with its left column drawn.
objeto letra(uint32_t primero, uint32_t ultimo, int ancho, int alto);
bytes datafile(const std::vector<objeto> &objetos);  // uncompressed, with a NAME on each

// A type-0 Standard MIDI File at 120 beats per minute (a quarter note is
// 0.5 s): tempo and program at time 0, then one note per beat for `beats`
// beats; it ends `beats` quarters after its start.
bytes smf(int beats);

// A chart: N, then trastes, cuadro_inicio, cuadro_golpe per note.
bytes chart(const std::vector<uint16_t> &palabras);

bytes leer(const std::string &ruta);
void escribir(const std::string &ruta, const bytes &b);

// A fresh directory under the system's temporary one, made the working
// directory, with gfx/ and songs/ inside. Removed when the object goes.
class directorio {
public:
    directorio();
    ~directorio();
    std::string ruta;
    std::string anterior;
};

}  // namespace fixture
