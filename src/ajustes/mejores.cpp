// The player's bests (mejores.h).
#include "ajustes/mejores.h"

#include <cstdio>

#include "ajustes/preferencias.h"
#include "juego/tablero.h"

namespace {

constexpr const char *SECCION = "mejores";

// Best accuracy of each song in CANCIONES, by index, filled from the preferences file on first
// use; leidos false means it must be filled again before it is read.
int guardados[CANCIONES_EN_LISTA];
bool leidos = false;

bool valida(int indice) { return indice >= 0 && indice < CANCIONES_EN_LISTA; }

}  // namespace

int mejor_precision(int indice)
{
    if (!valida(indice))
        return SIN_MEJOR;
    // One pass loads every song at once, so later calls never touch the file. A stored value that
    // is not a number or falls outside 0 to PRECISION_MAXIMA reads as SIN_MEJOR.
    if (!leidos) {
        for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
            guardados[i] =
                preferencia_entera(SECCION, CANCIONES[i].nombre, SIN_MEJOR, 0, PRECISION_MAXIMA);
        leidos = true;
    }
    return guardados[indice];
}

bool registrar_precision(int indice, int precision)
{
    // A score equal to the best is not a new best.
    if (!valida(indice) || precision <= mejor_precision(indice))
        return false;
    // Beaten even when the file cannot be written: this run remembers it.
    guardados[indice] = precision;
    guardar_preferencia_entera(SECCION, CANCIONES[indice].nombre, precision);
    return true;
}

// The cached values stay, but the next mejor_precision reads them all again from the file.
void olvidar_mejores() { leidos = false; }

void escribir_precision(char (&texto)[16], int precision)
{
    // Precision is held in tenths of a percent: 987 becomes "98.7%".
    std::snprintf(texto, sizeof texto, "%d.%d%%", precision / 10, precision % 10);
}
