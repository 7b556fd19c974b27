// The annex of a chart the game makes (anexo_chart.h).
#include "datos/anexo_chart.h"

#include <algorithm>
#include <cstring>

#include "comun/big_endian.h"

namespace {

// Every annex value is stored as an unsigned 16-bit word, so only 0 to 65535 fits: 70000 and -1
// are both refused.
bool cabe(int v) { return v >= 0 && v <= 0xFFFF; }

// Writes the word high byte first, as big_endian reads it back: 0x1234 becomes the bytes 0x12,
// 0x34.
void poner(std::string &bytes, int palabra)
{
    bytes.push_back(char(palabra >> 8 & 0xFF));
    bytes.push_back(char(palabra & 0xFF));
}

// Only bytes 0x20 to 0x7E pass. A byte of 0x80 or more fails whether char is signed (it is
// negative) or unsigned (it is at least 0x7F).
bool imprimible(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

bool operator==(const seccion_chart &a, const seccion_chart &b)
{
    return a.cuadro == b.cuadro && a.nombre == b.nombre;
}

bool necesita_anexo(const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones)
{
    // Any section, or any note with a nonzero largo, cola, marcas or holgura, needs the annex. A
    // chart with none of these is written as the built-in ones are.
    return !secciones.empty() || std::any_of(notas.begin(), notas.end(), [](const nota_chart &n) {
        return n.largo || n.cola || n.marcas || n.holgura;
    });
}

bool escribir_anexo(const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones,
                    std::string &bytes,
                    std::string &error)
{
    // This is checked before anything is appended. A failure further on returns with the bytes
    // appended so far still in bytes.
    if (secciones.size() > SECCIONES_MAXIMAS) {
        error = "a chart holds at most " + std::to_string(SECCIONES_MAXIMAS) + " sections";
        return false;
    }
    bytes.append(ANEXO_FIRMA, sizeof ANEXO_FIRMA);
    for (const nota_chart &n : notas) {
        if (!cabe(n.largo) || !cabe(n.cola) || !cabe(n.marcas) || !cabe(n.holgura)) {
            error = "a note's tail or marks do not fit a 16-bit word";
            return false;
        }
        // Four words per note, in the order leer_anexo reads them back.
        for (const int v : {n.largo, n.cola, n.marcas, n.holgura})
            poner(bytes, v);
    }
    // The count is written even when it is zero, because the reader always expects it.
    poner(bytes, int(secciones.size()));
    for (const seccion_chart &s : secciones) {
        if (!cabe(s.cuadro) || s.nombre.size() > SECCION_NOMBRE_MAXIMO || !imprimible(s.nombre)) {
            error = "a section's tick or name does not fit the chart";
            return false;
        }
        poner(bytes, s.cuadro);
        poner(bytes, int(s.nombre.size()));
        bytes += s.nombre;
    }
    return true;
}

bool leer_anexo(const uint8_t *b,
                size_t largo,
                std::vector<nota_chart> &notas,
                std::vector<seccion_chart> &secciones,
                std::string &error)
{
    // Zero bytes means no annex, and notes and secciones are left unchanged.
    if (largo == 0)
        return true;
    size_t pos = 0;
    // Reads one word and advances pos. It returns false when fewer than two bytes remain; pos
    // never passes largo, so largo - pos cannot wrap.
    auto palabra = [&](int &v) {
        if (largo - pos < 2)
            return false;
        v = int(big_endian(b + pos, 2));
        pos += 2;
        return true;
    };
    if (largo < sizeof ANEXO_FIRMA || std::memcmp(b, ANEXO_FIRMA, sizeof ANEXO_FIRMA) != 0) {
        error = "bytes after the notes that are no annex of tails and sections";
        return false;
    }
    pos = sizeof ANEXO_FIRMA;
    // The words are filled into a copy, so any failure leaves notas as it was. The copy replaces
    // notas only once the whole annex has checked out.
    std::vector<nota_chart> con_anexo = notas;
    for (nota_chart &n : con_anexo) {
        if (!palabra(n.largo) || !palabra(n.cola) || !palabra(n.marcas) || !palabra(n.holgura)) {
            error = "the annex ends inside its notes";
            return false;
        }
        // A tail must lie on the note's lanes: trastes 0b011 with cola 0b100 is refused. A tail
        // also needs a length, and no mark other than HOPO and TAP is allowed.
        if ((n.cola & ~n.trastes) || (n.cola && !n.largo) ||
            (n.marcas & ~(MARCA_HOPO | MARCA_TAP))) {
            error = "a note's tail is not on its lanes, or its marks are unknown";
            return false;
        }
    }
    int cuantas = 0;
    if (!palabra(cuantas) || size_t(cuantas) > SECCIONES_MAXIMAS) {
        error = "the annex's sections are missing or too many";
        return false;
    }
    std::vector<seccion_chart> leidas;
    for (int i = 0; i < cuantas; ++i) {
        seccion_chart s;
        int letras = 0;
        if (!palabra(s.cuadro) || !palabra(letras) || size_t(letras) > SECCION_NOMBRE_MAXIMO ||
            largo - pos < size_t(letras)) {
            error = "a section of the annex is cut short or too long";
            return false;
        }
        s.nombre.assign(reinterpret_cast<const char *>(b + pos), size_t(letras));
        pos += size_t(letras);
        // Ticks may repeat, but they may not go back.
        if (!imprimible(s.nombre) || (!leidas.empty() && s.cuadro < leidas.back().cuadro)) {
            error = "a section's name is not printable, or the sections are out of order";
            return false;
        }
        leidas.push_back(std::move(s));
    }
    // Even one byte left over refuses the whole annex.
    if (pos != largo) {
        error = "bytes after the annex";
        return false;
    }
    notas = std::move(con_anexo);
    secciones = std::move(leidas);
    return true;
}
