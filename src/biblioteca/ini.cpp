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

// The bytes of the well-formed UTF-8 character of two or more bytes that
// starts at i (no overlong form, surrogate or C1 control), else 1.
size_t largo_utf8(const std::string &t, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const size_t largo = c >= 0xC2 && c <= 0xDF   ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 1;
    if (largo == 1 || i + largo > t.size())
        return 1;
    uint32_t cp = c & (0x7F >> largo);
    for (size_t k = 1; k < largo; ++k) {
        const unsigned char sigue = static_cast<unsigned char>(t[i + k]);
        if ((sigue & 0xC0) != 0x80)
            return 1;
        cp = cp << 6 | (sigue & 0x3F);
    }
    const uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < menor[largo] || cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 1;
    return largo;
}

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

std::string presentable(const std::string &texto)
{
    std::string s;
    size_t caracteres = 0;
    for (size_t i = 0; i < texto.size() && caracteres < size_t(TEXTO_MAXIMO); ++caracteres) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        const size_t largo = largo_utf8(texto, i);
        if (largo > 1) {
            s.append(texto, i, largo);
            i += largo;
            continue;
        }
        // A control is a blank; a byte of no character, one mark.
        s += c >= 0x20 && c < 0x7F ? char(c) : c < 0x80 ? ' ' : '?';
        ++i;
    }
    return recortado(s);
}
