// The datafile check: the bytes are a datafile as a damaged or hostile copy
// of the game's would be. The library crashes on damaged datafiles, so
// whatever the check passes is then loaded by the library itself: a file the
// check lets through and the library mishandles is a fault of the check.
#include <allegro.h>

#include <cerrno>

#include "carpeta.h"
#include "datafiles.h"

namespace {

// No item required: every well-formed file reaches the library's loader.
const datafile_esperado CUALQUIERA = {"fuzz.dat", 0, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(CUALQUIERA.ruta, datos, largo);
    if (!revisar_datafile(CUALQUIERA.ruta, CUALQUIERA).empty())
        return 0;
    DATAFILE *cargado = load_datafile(CUALQUIERA.ruta);
    // One the library refuses too is stopped by the game with a message.
    if (cargado)
        unload_datafile(cargado);
    return 0;
}
