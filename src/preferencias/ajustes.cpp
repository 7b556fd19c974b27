// The settings file and the master volume (ajustes.h).
#include "preferencias/ajustes.h"

#include <allegro.h>

#include "comun/archivo.h"
#include "comun/globales.h"

#include <cstdio>
#include <string>

PACKFILE *salvado = nullptr;

namespace {

// One word is all the file holds; a larger one is no settings file.
constexpr size_t AJUSTES_BYTES_MAXIMO = 4096;

void aplicar_volumen() { set_volume(volumen, volumen); }

}  // namespace

void cargar_ajustes()
{
    if (!exists(ARCHIVO_AJUSTES)) {
        guardar_ajustes();
        primeravez = true;
        return;
    }
    // A FIFO would block the open for ever, a device never end.
    std::string error;
    if (!archivo_legible(ARCHIVO_AJUSTES, AJUSTES_BYTES_MAXIMO, error)) {
        std::fprintf(stderr, "tres-trastes: %s; the volume stays at %d\n", error.c_str(), volumen);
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
    // Replaced whole, never rewritten in place: a kill between the
    // truncation and the two bytes left an empty file, the volume lost.
    const char palabra[2] = {char(volumen & 0xFF), char(volumen >> 8 & 0xFF)};
    std::string error;
    escribir_archivo(ARCHIVO_AJUSTES, std::string(palabra, 2), error);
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
