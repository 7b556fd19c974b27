// The settings files beside a player's songs (ini.h).
#include "biblioteca/ini.h"

#include <strings.h>

#include <cstdint>

#include "biblioteca/cache.h"
#include "biblioteca/cancion.h"
#include "datos/chart.h"

namespace {

constexpr long long BYTES_MAXIMOS_INI = 64 * 1024;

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
    const std::string cabecera = "[" + seccion + "]";
    bool en_seccion = false;
    size_t desde = 0;
    while (desde <= ini.bytes.size()) {
        size_t fin = ini.bytes.find('\n', desde);
        if (fin == std::string::npos)
            fin = ini.bytes.size();
        const std::string linea = recortado(ini.bytes.substr(desde, fin - desde));
        desde = fin + 1;
        if (linea.empty() || linea[0] == '#' || linea[0] == ';')
            continue;
        if (linea[0] == '[') {
            en_seccion = strcasecmp(linea.c_str(), cabecera.c_str()) == 0;
            continue;
        }
        const size_t igual = linea.find('=');
        if (en_seccion && igual != std::string::npos)
            ini.entradas.push_back(
                {recortado(linea.substr(0, igual)), recortado(linea.substr(igual + 1))});
    }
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
