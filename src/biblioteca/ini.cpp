// The settings files beside a player's songs (ini.h).
#include "biblioteca/ini.h"

#include <cstdint>
#include <utility>

#include "biblioteca/cache.h"
#include "biblioteca/cancion.h"
#include "datos/notas_chart.h"
#include "preferencias/configuracion.h"

namespace {

constexpr long long BYTES_MAXIMOS_INI = 64 * 1024;
// A real one has a few dozen. The library's reader takes a time that grows
// with the square of a section's entries: 8,000 of them, a second or more.
constexpr long LINEAS_MAXIMAS_INI = 500;

std::string nombre_de(const std::string &ruta) { return ruta.substr(ruta.find_last_of('/') + 1); }

}  // namespace

std::string recortado(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool leer_ini(const std::string &ruta,
              const std::string &seccion,
              ini_de_cancion &ini,
              std::string &motivo)
{
    const estado_de_archivo estado = estado_de(ruta);
    if (estado.bytes > BYTES_MAXIMOS_INI) {
        motivo = "its " + nombre_de(ruta) + " is over 64 KB";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!leer_bytes(ruta, size_t(BYTES_MAXIMOS_INI), bytes, error)) {
        motivo = "its " + nombre_de(ruta) + " cannot be read";
        return false;
    }
    ini.bytes.assign(bytes.begin(), bytes.end());
    // A UTF-8 byte-order mark, as some editors write it.
    if (ini.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        ini.bytes.erase(0, 3);
    for (unsigned char c : ini.bytes)
        if (c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
            motivo = "its " + nombre_de(ruta) + " is not a text file";
            return false;
        }
    // The library ends a line at a line feed, a carriage return or both.
    long lineas = 0;
    for (size_t i = 0; i < ini.bytes.size(); ++i)
        lineas += ini.bytes[i] == '\n' || (ini.bytes[i] == '\r' && ini.bytes[i + 1] != '\n');
    if (lineas > LINEAS_MAXIMAS_INI) {
        motivo =
            "its " + nombre_de(ruta) + " is over " + std::to_string(LINEAS_MAXIMAS_INI) + " lines";
        return false;
    }
    for (auto &entrada : con_configuracion(ini.bytes).entradas(seccion.c_str()))
        // ';' starts a comment too, to the other games that read these files.
        if (!entrada.first.empty() && entrada.first[0] != ';')
            ini.entradas.push_back(std::move(entrada));
    return true;
}

// Printable ASCII for the library's font: anything else shows as '?'.
std::string presentable(const std::string &texto)
{
    std::string s;
    for (size_t i = 0; i < texto.size() && s.size() < size_t(TITULO_MAXIMO); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c >= 0x20 && c < 0x7F) {
            s += char(c);
        } else if (c >= 0xC0) {
            s += '?';  // one mark for a whole UTF-8 character
        } else if (c < 0x80) {
            s += ' ';
        }
    }
    return recortado(s);
}
