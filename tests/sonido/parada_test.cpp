// A tune the game stops falls silent within a quarter of a second, heard
// through the paced test card, and stays silent when the volume changes
// after it: as a preview of the song list does, played quieter and the
// game's volume restored as it stops, and as the options tune does, stopped
// as the list is entered and the first preview's volume set after it. The
// synthesiser's looped voices used to ring on, quietly, for as long as the
// game ran.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "prueba_con_tarjeta.h"
#include "sonido/salida.h"

namespace {

constexpr int VOLUMEN = 128;           // the game's first volume
constexpr int SILENCIO = 16;           // the loudest sample a silent card may play
constexpr double HASTA_CALLAR = 0.25;  // s after the stop, beyond the test card's pipe
constexpr int ESCUCHA_MS = 3000;

class Parada : public prueba_con_tarjeta<> {
protected:
    static void SetUpTestSuite() { instalar(TRASTES_DATA_DIR "/patches.dat"); }
};

TEST_F(Parada, ATuneStoppedFallsSilentAndStaysSoWhenTheVolumeChanges)
{
    const struct {
        std::string musica;
        int midi_al_tocar, midi_al_parar;  // the MIDI volume while it plays, and after
    } casos[] = {
        {std::string(TRASTES_DATA_DIR "/") + CANCIONES[0].musica, VOLUMEN / 3, VOLUMEN},
        {std::string(TRASTES_DATA_DIR "/") + CANCIONES[1].musica, VOLUMEN / 3, VOLUMEN},
        {std::string(TRASTES_DATA_DIR "/") + CANCIONES[2].musica, VOLUMEN / 3, VOLUMEN},
        {MENU_TUNE_PRUEBA, VOLUMEN, VOLUMEN / 3},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.musica);
        MIDI *musica = load_midi(c.musica.c_str());
        ASSERT_NE(musica, nullptr);
        set_volume(VOLUMEN, c.midi_al_tocar);
        tocar_midi(musica, 1);
        midi_seek(32);  // into the song, where all its parts play
        rest(2000);
        const long desde = tarjeta->frames();
        parar_midi();
        set_volume(VOLUMEN, c.midi_al_parar);
        rest(ESCUCHA_MS);
        const sonido_oido oido = tarjeta->desde(desde);
        destroy_midi(musica);
        set_volume(VOLUMEN, VOLUMEN);

        // The tune was playing up to the stop, and nothing is heard after it.
        const size_t callado =
            size_t((HASTA_CALLAR + tarjeta->ms_de_tuberia() / 1000) * FRAMES_POR_SEGUNDO);
        ASSERT_GT(oido.muestras.size(), callado + FRAMES_POR_SEGUNDO) << "the card stopped";
        int antes = 0, despues = 0;
        size_t ultimo = 0;  // the last frame heard
        for (size_t i = 0; i < oido.muestras.size(); ++i) {
            const int nivel = std::abs(int(oido.muestras[i]));
            (i < callado ? antes : despues) = std::max(i < callado ? antes : despues, nivel);
            if (nivel > SILENCIO)
                ultimo = i;
        }
        std::printf("%s: %d at the stop, silent %.0f ms after it (the card's pipe is %.0f ms), "
                    "%d after %.0f ms\n",
                    c.musica.c_str(), antes,
                    1000.0 * double(ultimo) / FRAMES_POR_SEGUNDO - tarjeta->ms_de_tuberia(),
                    tarjeta->ms_de_tuberia(), despues, 1000 * HASTA_CALLAR);
        EXPECT_GT(antes, SILENCIO) << "the tune was not heard before its stop";
        EXPECT_LE(despues, SILENCIO)
            << "still sounding " << 1000 * HASTA_CALLAR << " ms after the stop";
    }
}

}  // namespace
