// A test suite's sound on the paced card (prueba_con_tarjeta.h).
#include "prueba_con_tarjeta.h"

#include <cstdlib>
#include <string>

#include "allegro_prueba.h"
#include "comun/globales.h"
#include "oido.h"
#include "sonido/salida.h"
#include "sonido/salida_propia.h"
#include "sonido/sintetizador.h"

// Returns the card even when a later step fails, so the caller still owns it and its destructor
// still cleans up; listo turns true only once digital sound comes up.
std::unique_ptr<tarjeta_pautada> instalar_en_tarjeta(const char *instrumentos, bool ventana,
                                                     bool &listo)
{
    listo = false;
    como_juego_en_primer_plano();
    const buffer_de_sonido b = buffer_medido();
    auto tarjeta = std::make_unique<tarjeta_pautada>(::testing::TempDir(), b.periodos * b.frames);
    // The system ALSA configuration is kept first and the card's file is added after it; this must
    // be set before Allegro installs sound.
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + tarjeta->config_alsa()).c_str(),
           1);
    if (allegro_de_prueba() != 0 || install_timer() != 0)
        return tarjeta;
    if (ventana) {
        set_color_depth(32);
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0)
            return tarjeta;
        buffer = create_bitmap(640, 480);
        set_trans_blender(255, 255, 255, 128);
    }
    static std::string ajustes;
    ajustes = ajustes_de_sonido(instrumentos, tarjeta_pautada::PCM, b);
    override_config_data(ajustes.data(), int(ajustes.size()));
    // With an instrument set, the library's DIGMID plays MIDI. When the game's own output is asked
    // for, it is registered and then found by autodetection instead.
    int midi = instrumentos ? MIDI_DIGMID : MIDI_NONE;
    if (salida_propia_pedida()) {
        registrar_salida_propia();
        midi = instrumentos ? MIDI_AUTODETECT : MIDI_NONE;
    }
    // Autodetection can succeed with DIGI_NONE, which would leave the card hearing nothing, so
    // that driver counts as a failure.
    listo = install_sound(DIGI_AUTODETECT, midi, nullptr) == 0 &&
            digi_driver->id != DIGI_NONE;
    if (listo && sintetizador_propio())
        esperar_al_soundfont();
    return tarjeta;
}
