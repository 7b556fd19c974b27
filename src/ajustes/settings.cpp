// The settings file and the master volume (settings.h).
#include "ajustes/settings.h"

#include <allegro.h>

#include "globals.h"

namespace {

void aplicar_volumen() { set_volume(volumen, volumen); }

}  // namespace

void cargar_ajustes()
{
    if (!exists(ARCHIVO_AJUSTES)) {
        guardar_ajustes();
        primeravez = true;
        return;
    }
    salvado = pack_fopen(ARCHIVO_AJUSTES, "r");
    if (!salvado)
        return;
    const int leido = pack_igetw(salvado);
    pack_fclose(salvado);
    salvado = nullptr;
    // A file shorter than one word reads as EOF (-1): no value, so the volume
    // and the gauge stay at the start-up volume together. The word is
    // unsigned, so only the upper bound can be broken; a larger value would
    // drive the gauge far past its frame.
    if (leido == EOF)
        return;
    volumen = leido > VOLUMEN_MAXIMO ? VOLUMEN_MAXIMO : leido;
    aplicar_volumen();
}

void guardar_ajustes()
{
    salvado = pack_fopen(ARCHIVO_AJUSTES, "w");
    if (!salvado)
        return;
    pack_iputw(volumen, salvado);
    pack_fclose(salvado);
    salvado = nullptr;
}

void bajar_volumen()
{
    if (--volumen < VOLUMEN_MINIMO)
        volumen = VOLUMEN_MINIMO;
    aplicar_volumen();
}

void subir_volumen()
{
    if (++volumen > VOLUMEN_MAXIMO)
        volumen = VOLUMEN_MAXIMO;
    aplicar_volumen();
}
