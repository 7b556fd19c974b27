// The datafile check: the bytes are a datafile as a damaged or hostile copy
// of the game's would be. The library crashes on damaged datafiles, so
// whatever the check passes is then loaded as the game loads its own (its
// own builder, or the library's loader for what that does not build), and
// every tune in it is played as the options and bonus screens play theirs:
// a file the check lets through and the loader or the player mishandles is
// a fault of the check.
#include <allegro.h>

#include <vector>

#include "carpeta.h"
#include "datos/datafiles_del_juego.h"
#include "tocar.h"

namespace {

// No item required: every well-formed file reaches the loader.
const datafile_esperado CUALQUIERA = {"fuzz.dat", 0, nullptr};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciar_reproductor();
    // The usual desktop's depth, at which the game builds its pictures itself.
    set_color_depth(32);
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(CUALQUIERA.ruta, datos, largo);
    if (!revisar_datafile(CUALQUIERA.ruta, CUALQUIERA).empty())
        return 0;
    DATAFILE *cargado = cargar_revisados(std::vector<uint8_t>(datos, datos + largo));
    // One the library refuses too is stopped by the game with a message.
    if (!cargado)
        return 0;
    for (DATAFILE *objeto = cargado; objeto->type != DAT_END; ++objeto)
        if (objeto->type == DAT_MIDI)
            fuzz::tocar_entero(static_cast<MIDI *>(objeto->dat));
    unload_datafile(cargado);
    return 0;
}
