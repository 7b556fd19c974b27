// The game's lettering (letras.h).
#include "datos/letras.h"

#include "datos/datafiles_del_juego.h"

namespace {

DATAFILE *letras = nullptr;  // "gfx/letras.dat", for the whole run

FONT *letra(int posicion)
{
    cargar_letras();
    return static_cast<FONT *>(letras[posicion].dat);
}

}  // namespace

void cargar_letras()
{
    if (!letras)
        letras = cargar_datafile(DATAFILE_LETRAS);
}

FONT *letra_texto() { return letra(LETRAS_TEXTO); }
FONT *letra_pequena() { return letra(LETRAS_PEQUENA); }
FONT *letra_titulo() { return letra(LETRAS_TITULO); }
