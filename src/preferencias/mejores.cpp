// The player's bests (mejores.h).
#include "preferencias/mejores.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "preferencias/preferencias.h"

namespace {

constexpr const char *SECCION = "mejores";

// By the songs' keys: the whole section read at once, however many songs.
std::unordered_map<std::string, int> guardados;
bool leidos = false;

// The entry's value when it is a whole number of 0..PRECISION_MAXIMA.
int precision_de(const std::string &texto)
{
    char *fin = nullptr;
    const long valor = std::strtol(texto.c_str(), &fin, 10);
    return *fin || valor < 0 || valor > PRECISION_MAXIMA ? SIN_MEJOR : int(valor);
}

}  // namespace

int mejor_precision(const std::string &clave)
{
    if (!leidos) {
        guardados.clear();
        for (const auto &[nombre, valor] : preferencias_de_seccion(SECCION))
            guardados[nombre] = precision_de(valor);
        leidos = true;
    }
    const auto g = guardados.find(clave);
    return g == guardados.end() ? SIN_MEJOR : g->second;
}

bool registrar_precision(const std::string &clave, int precision)
{
    if (precision <= mejor_precision(clave))
        return false;
    // Beaten even when the file cannot be written: this run remembers it.
    guardados[clave] = precision;
    guardar_preferencia_entera(SECCION, clave.c_str(), precision);
    return true;
}

void olvidar_mejores() { leidos = false; }

void escribir_precision(char (&texto)[16], int precision)
{
    std::snprintf(texto, sizeof texto, "%d.%d%%", precision / 10, precision % 10);
}
