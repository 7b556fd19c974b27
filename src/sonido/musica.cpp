// The game's tunes (musica.h).
#include "sonido/musica.h"

int tocar_midi(MIDI *musica, int bucle)
{
    static bool instrumentos_cargados = false;
    // Only a successful load spares later plays theirs; after a failed one
    // each play_midi tries on its own, as it always did.
    if (!instrumentos_cargados && musica)
        instrumentos_cargados = load_midi_patches() == 0;
    return play_midi(musica, bucle);
}
