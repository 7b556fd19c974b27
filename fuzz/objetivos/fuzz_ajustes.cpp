// The settings file: the bytes are a "save.dat" as a player's disk may hold
// it. Whatever it holds, the volume read stays within the library's scale.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include "carpeta.h"
#include "comun/globales.h"
#include "preferencias/ajustes.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(ARCHIVO_AJUSTES, datos, largo);
    volumen = 128;
    cargar_ajustes();
    if (volumen < VOLUMEN_MINIMO || volumen > VOLUMEN_MAXIMO || salvado)
        std::abort();
    return 0;
}
