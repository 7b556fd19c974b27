// Builders of the tests' fixture files (fixtures.h).
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fixture {

void put16(bytes &b, unsigned v)
{
    // Writes the low 16 bits big-endian: 0x1234 gives 12 34, and higher bits are dropped.
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void put32(bytes &b, uint32_t v)
{
    // High half first, so 0x00010002 gives 00 01 00 02.
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

static void put_tipo(bytes &b, const std::string &tipo)
{
    b.insert(b.end(), tipo.begin(), tipo.end());
}

objeto bitmap(int ancho, int alto, int bits)
{
    objeto o{"BMP ", {}};
    // The depth field is 16 bits, so -32 is written as 0xFFE0.
    put16(o.datos, unsigned(bits) & 0xFFFF);
    put16(o.datos, ancho);
    put16(o.datos, alto);
    for (int i = 0; i < ancho * alto; ++i) {
        // Every pixel is 255, 0, 255, with a fourth byte 255 only for -32.
        o.datos.insert(o.datos.end(), {255, 0, 255});
        if (bits == -32)
            o.datos.push_back(255);
    }
    return o;
}

objeto letra(uint32_t primero, uint32_t ultimo, int ancho, int alto)
{
    objeto o{"FONT", {}};
    put16(o.datos, 0);  // the library's present layout
    put16(o.datos, 1);  // one range
    o.datos.push_back(1);
    put32(o.datos, primero);
    put32(o.datos, ultimo);
    // Each glyph gets its size, then per row (ancho + 7) / 8 bytes whose first is 0x80, the
    // leftmost bit; ancho 10 gives 80 00 a row.
    for (uint32_t c = primero; c <= ultimo; ++c) {
        put16(o.datos, ancho);
        put16(o.datos, alto);
        for (int fila = 0; fila < alto; ++fila) {
            o.datos.push_back(0x80);
            o.datos.insert(o.datos.end(), size_t((ancho + 7) / 8 - 1), 0);
        }
    }
    return o;
}

objeto midi()
{
    objeto o{"MIDI", {}};
    put16(o.datos, 96);
    const bytes pista = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    put32(o.datos, pista.size());
    o.datos.insert(o.datos.end(), pista.begin(), pista.end());
    // After the one track, 31 zero lengths leave the remaining track slots empty.
    for (int i = 1; i < 32; ++i)
        put32(o.datos, 0);
    return o;
}

bytes datafile(const std::vector<objeto> &objetos)
{
    bytes b;
    put_tipo(b, "slh.");
    put_tipo(b, "ALL.");
    put32(b, objetos.size());
    int n = 0;
    for (const objeto &o : objetos) {
        // Names run ITEM0, ITEM1 and so on, by position.
        const std::string nombre = "ITEM" + std::to_string(n++);
        put_tipo(b, "prop");
        put_tipo(b, "NAME");
        put32(b, nombre.size());
        put_tipo(b, nombre);
        put_tipo(b, o.tipo);
        // Both size fields hold the data's length, since the data is stored unpacked.
        put32(b, o.datos.size());
        put32(b, o.datos.size());
        b.insert(b.end(), o.datos.begin(), o.datos.end());
    }
    return b;
}

bytes smf(int beats)
{
    bytes pista = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
                   0x20,               // 500000 us per quarter
                   0x00, 0xC0, 0x00};  // piano
    for (int i = 0; i < beats; ++i)    // a quarter is 96 ticks: on at once, off 0x60 later
        pista.insert(pista.end(), {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
    pista.insert(pista.end(), {0x00, 0xFF, 0x2F, 0x00});
    bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    put32(b, pista.size());
    b.insert(b.end(), pista.begin(), pista.end());
    return b;
}

bytes chart(const std::vector<uint16_t> &palabras)
{
    bytes b;
    for (uint16_t p : palabras)
        put16(b, p);
    return b;
}

bytes leer(const std::string &ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return bytes{std::istreambuf_iterator<char>(f), {}};
}

void escribir(const std::string &ruta, const bytes &b)
{
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    if (!f)
        throw std::runtime_error("cannot write " + ruta);
}

directorio::directorio()
{
    char plantilla[] = "/tmp/trastes-XXXXXX";
    if (!mkdtemp(plantilla))
        throw std::runtime_error("mkdtemp");
    ruta = plantilla;
    char actual[4096];
    // Falls back to "/" when the current directory cannot be read.
    anterior = getcwd(actual, sizeof actual) ? actual : "/";
    // chdir comes first, so gfx and songs are made inside the new directory.
    if (chdir(ruta.c_str()) != 0 || std::system("mkdir gfx songs") != 0)
        throw std::runtime_error("cannot prepare " + ruta);
}

directorio::~directorio()
{
    // The folder is removed only after leaving it; if going back fails it stays.
    if (chdir(anterior.c_str()) == 0)
        std::system(("rm -rf '" + ruta + "'").c_str());
}

}  // namespace fixture
