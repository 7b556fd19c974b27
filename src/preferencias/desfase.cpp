// The player's offset (desfase.h).
#include "preferencias/desfase.h"

#include "preferencias/preferencias.h"

namespace {

constexpr const char *SECCION = "audio";
constexpr const char *NOMBRE = "offset";

}  // namespace

int desfase_del_jugador()
{
    return preferencia_entera(SECCION, NOMBRE, 0, DESFASE_MINIMO, DESFASE_MAXIMO);
}

bool guardar_desfase(int ms) { return guardar_preferencia_entera(SECCION, NOMBRE, ms); }

// A positive salida gets the player's offset added: 120 ms with an offset of -20 gives 100. A
// salida of 0 or less gives 0, whatever the offset.
int retraso_oido(int salida) { return salida > 0 ? salida + desfase_del_jugador() : 0; }
