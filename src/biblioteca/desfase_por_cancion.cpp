// The offsets of songs by song index (desfase_por_cancion.h).
#include "biblioteca/desfase_por_cancion.h"

#include "biblioteca/biblioteca.h"
#include "preferencias/desfase.h"
#include "preferencias/opciones.h"

namespace {

// The entry of a song's offset: a five-fret song's key less its
// difficulty, since its recordings, and so their delay, are the same at
// every difficulty.
std::string clave_de_desfase(const cancion &s)
{
    if (s.niveles.empty())
        return s.clave;
    const size_t guion = s.clave.rfind('-');
    return guion == std::string::npos ? s.clave : s.clave.substr(0, guion);
}

}  // namespace

std::string clave_de_desfase(int indice)
{
    const cancion *s = cancion_de(indice);
    return s ? clave_de_desfase(*s) : "";
}

int retraso_de_cancion(int indice, int salida)
{
    const int retraso = retraso_oido(salida);
    return retraso > 0 ? retraso + desfase_de_cancion(clave_de_desfase(indice)) : 0;
}
