// The bests by song index (mejores_por_cancion.h).
#include "biblioteca/mejores_por_cancion.h"

#include "biblioteca/biblioteca.h"
#include "preferencias/mejores.h"

int mejor_precision(int indice)
{
    const cancion *s = cancion_de(indice);
    // An index that is no song gives a null from cancion_de and so SIN_MEJOR. Otherwise the lookup
    // goes by the song's key.
    return s ? mejor_precision(s->clave) : SIN_MEJOR;
}

bool registrar_precision(int indice, int precision)
{
    const cancion *s = cancion_de(indice);
    // When there is no song, the call is short-circuited and nothing is stored.
    return s && registrar_precision(s->clave, precision);
}
