// The preferences file: the bytes are a "tres-trastes.cfg" as a
// player's editor or a damaged disk may leave it, read through the library's
// configuration functions. An entry read back is within its range, and a
// value stored over any such file is read back as stored; the options of
// play (ajustes/opciones.h) read within theirs.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "carpeta.h"
#include "preferencias/desfase.h"
#include "preferencias/opciones.h"
#include "preferencias/preferencias.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(ARCHIVO_PREFERENCIAS, datos, largo);
    const int leido = preferencia_entera("juego", "nivel", -1, 0, 9);
    if (leido != -1 && (leido < 0 || leido > 9))
        std::abort();
    preferencia_texto("juego", "nombre", "");
    const int caida = velocidad_de_caida();
    const int desfase = desfase_de_cancion("song-1");
    if (caida < CAIDA_MINIMA || caida > CAIDA_MAXIMA || desfase < DESFASE_MINIMO ||
        desfase > DESFASE_MAXIMO)
        std::abort();
    sin_fallar();
    desfase_por_cancion();
    const int nuevo = leido == 9 ? 0 : leido + 1;
    if (!guardar_preferencia_entera("juego", "nivel", nuevo) ||
        preferencia_entera("juego", "nivel", -1, 0, 9) != nuevo)
        std::abort();
    return 0;
}
