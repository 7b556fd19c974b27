// A song's animation: the bytes are an animation file, as a player's own
// song would bring it, opened as the video cues open it (the frame-by-frame
// check, then the library's player from memory). Whatever the check passes
// is played by the library, every frame and once round its loop, in this
// process, so a file the check lets through and the player mishandles ends
// the run as a crash.
#include <allegro.h>

#include "carpeta.h"
#include "datos/revision_fli.h"
#include "tocar.h"

namespace {

constexpr const char *ANIMACION = "animacion.fli";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciar_reproductor();
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(ANIMACION, datos, largo);
    // A refused animation is a missing one: nothing is drawn until the next cue.
    if (abrir_fli(ANIMACION) != FLI_OK)
        return 0;
    // Every frame the header counts (the check has read it), then round
    // the loop to the first again.
    const int cuadros = datos[6] | datos[7] << 8;
    for (int cuadro = 0; cuadro <= cuadros && next_fli_frame(1) == FLI_OK; ++cuadro) {
    }
    cerrar_fli();
    return 0;
}
