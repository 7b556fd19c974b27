// A song's music: the bytes are a song's MIDI file, as a player's own song
// would bring it, loaded as the board loads it (the event-by-event check,
// then the library's loader). Whatever the check passes is played by the
// library to its end in this process, so a file the check lets through and
// the player mishandles ends the run as a crash.
#include <allegro.h>

#include "carpeta.h"
#include "datos/revision_midi.h"
#include "tocar.h"

namespace {

constexpr const char *MUSICA = "musica.mid";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciar_reproductor();
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    fuzz::escribir(MUSICA, datos, largo);
    // A refused file is a missing music: the song ends at once.
    MIDI *musica = cargar_midi(MUSICA);
    if (!musica)
        return 0;
    fuzz::tocar_entero(musica);
    destroy_midi(musica);
    return 0;
}
