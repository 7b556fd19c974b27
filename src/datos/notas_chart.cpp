// Chart file input and output (notas_chart.h).
#include "datos/notas_chart.h"

#include "comun/archivo.h"
#include "comun/big_endian.h"
#include "datos/anexo_chart.h"

#include <fstream>

// Two notes are equal only when all seven fields match, including the four annex fields that the
// stream output below can leave out.
bool operator==(const nota_chart &a, const nota_chart &b)
{
    return a.trastes == b.trastes && a.cuadro_inicio == b.cuadro_inicio &&
           a.cuadro_golpe == b.cuadro_golpe && a.largo == b.largo && a.cola == b.cola &&
           a.marcas == b.marcas && a.holgura == b.holgura;
}

// Prints the fret mask and both frames always, and the other four only when any is nonzero: a
// plain note shows as {3, 10, 40}, one with largo 5 as {3, 10, 40, 5, 0, 0, 0}.
std::ostream &operator<<(std::ostream &os, const nota_chart &n)
{
    os << "{" << n.trastes << ", " << n.cuadro_inicio << ", " << n.cuadro_golpe;
    if (n.largo || n.cola || n.marcas || n.holgura)
        os << ", " << n.largo << ", " << n.cola << ", " << n.marcas << ", " << n.holgura;
    return os << "}";
}

namespace {

// Appends the low 16 bits of palabra high byte first: 0x1234 becomes 0x12 then 0x34.
void poner(std::string &bytes, int palabra)
{
    bytes.push_back(char(palabra >> 8 & 0xFF));
    bytes.push_back(char(palabra & 0xFF));
}

// True only for 0 to 0xFFFF, the values one 16-bit word holds unchanged; negatives fail.
bool cabe(int v) { return v >= 0 && v <= 0xFFFF; }

}  // namespace

bool escribir_chart(const std::string &ruta,
                    const std::vector<nota_chart> &notas,
                    std::string &error)
{
    return escribir_chart(ruta, notas, {}, error);
}

bool escribir_chart(const std::string &ruta,
                    const std::vector<nota_chart> &notas,
                    const std::vector<seccion_chart> &secciones,
                    std::string &error)
{
    // The note count is stored in one 16-bit word, so a longer list is refused before any byte is
    // built.
    if (notas.size() > CHART_NOTAS_MAXIMO) {
        error = "a chart holds at most 65535 notes";
        return false;
    }
    std::string bytes;
    poner(bytes, int(notas.size()));
    for (const nota_chart &n : notas) {
        // Every field is checked while the bytes are built in memory, so a failure leaves the file
        // on disk untouched.
        if (!cabe(n.trastes) || !cabe(n.cuadro_inicio) || !cabe(n.cuadro_golpe)) {
            error = "a note value does not fit a 16-bit word";
            return false;
        }
        poner(bytes, n.trastes);
        poner(bytes, n.cuadro_inicio);
        poner(bytes, n.cuadro_golpe);
    }
    // Without an annex the file is exactly the count and the 6-byte records.
    if (necesita_anexo(notas, secciones) && !escribir_anexo(notas, secciones, bytes, error))
        return false;
    std::ofstream archivo(ruta, std::ios::binary | std::ios::trunc);
    archivo.write(bytes.data(), std::streamsize(bytes.size()));
    archivo.close();
    // Checked after close so that a failed write or a failed close both report.
    if (!archivo) {
        error = ruta + " cannot be written";
        return false;
    }
    return true;
}

bool leer_bytes(const std::string &ruta,
                size_t maximo,
                std::vector<uint8_t> &bytes,
                std::string &error)
{
    std::string contenido;
    if (!leer_archivo(ruta, maximo, contenido, error))
        return false;
    bytes.assign(contenido.begin(), contenido.end());
    return true;
}

bool leer_chart(const std::string &ruta, std::vector<nota_chart> &notas, std::string &error)
{
    std::vector<seccion_chart> secciones;
    return leer_chart(ruta, notas, secciones, error);
}

bool leer_chart(const std::string &ruta,
                std::vector<nota_chart> &notas,
                std::vector<seccion_chart> &secciones,
                std::string &error)
{
    notas.clear();
    secciones.clear();
    std::vector<uint8_t> b;
    if (!leer_bytes(ruta, CHART_BYTES_MAXIMO + ANEXO_BYTES_MAXIMO, b, error))
        return false;
    auto palabra = [&b](size_t i) { return int(big_endian(&b[i], 2)); };
    if (b.size() < 2) {
        error = ruta + " is shorter than its note count";
        return false;
    }
    const size_t n = size_t(palabra(0));
    // Any tail past the records at least as long as the signature goes to leer_anexo: with n = 2
    // the records end at byte 14, so a longer file with such a tail is read as chart plus annex.
    if (b.size() > 2 + 6 * n && b.size() - (2 + 6 * n) >= sizeof ANEXO_FIRMA) {
        for (size_t i = 0; i < n; ++i)
            notas.push_back({palabra(2 + 6 * i), palabra(4 + 6 * i), palabra(6 + 6 * i)});
        if (leer_anexo(&b[2 + 6 * n], b.size() - (2 + 6 * n), notas, secciones, error))
            return true;
        // Cleared so a caller never keeps a chart whose annex failed.
        notas.clear();
        error = ruta + ": " + error;
        return false;
    }
    // With no annex the size must be exact: n = 3 needs 20 bytes.
    if (b.size() != 2 + 6 * n) {
        error = ruta + " announces " + std::to_string(n) + " notes, so " +
                std::to_string(2 + 6 * n) + " bytes, but is " + std::to_string(b.size()) +
                " bytes long";
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        notas.push_back({palabra(2 + 6 * i), palabra(4 + 6 * i), palabra(6 + 6 * i)});
    return true;
}
