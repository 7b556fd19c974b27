// A practice's stretch of a player's own MIDI song: the first bytes choose
// the stretch (its start and end ticks, looped or not) and the speed, the
// rest is the song's file, loaded as the board loads it. The tune cut to the
// stretch and slowed is played by the library to its end in this process,
// so a cut that writes a malformed track ends the run as a crash.
#include <allegro.h>

#include "carpeta.h"
#include "datos/revision_midi.h"
#include "juego/practica.h"
#include "juego/tramo.h"
#include "tocar.h"

namespace {

constexpr const char *MUSICA = "musica.mid";
constexpr size_t CABECERA = 6;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciar_reproductor();
    fuzz::carpeta_de_trabajo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    if (largo < CABECERA)
        return 0;
    tramo t;
    t.desde = datos[0] << 8 | datos[1];
    t.hasta = datos[2] << 8 | datos[3];
    t.vuelta = datos[4] & 1;
    const int porcentaje = PRACTICA_MINIMA + datos[5] % 6 * PASO_DE_PRACTICA;
    fuzz::escribir(MUSICA, datos + CABECERA, largo - CABECERA);
    MIDI *musica = cargar_midi(MUSICA);
    if (!musica)
        return 0;
    int inicial = 0;
    if (recortar_tonada(musica, t, inicial))
        escalar_tempo(musica, porcentaje);
    fuzz::tocar_entero(musica);
    destroy_midi(musica);
    return 0;
}
