// The sound output (salida.h).
#include "sonido/salida.h"

#include <allegro.h>

#include <cmath>

#include "sonido/salida_propia.h"
#include "sonido/sintetizador.h"

std::string
ajustes_de_sonido(const char *instrumentos, const char *dispositivo, buffer_de_sonido buffer)
{
    std::string ajustes = "[sound]\n";
    if (instrumentos)
        ajustes += std::string("patches = ") + instrumentos + "\n";
    if (dispositivo)
        ajustes += std::string("alsa_device = ") + dispositivo + "\n";
    return ajustes + "alsa_fragsize = " + std::to_string(buffer.frames) +
           "\nalsa_numfrags = " + std::to_string(buffer.periodos) + "\n";
}

int retraso_de_salida(buffer_de_sonido buffer)
{
    if (!digi_driver || digi_driver->id == DIGI_NONE)
        return 0;
    if (salida_propia_activa())
        return int(std::lround(retraso_propio_ms()));
    constexpr int FRAMES_POR_SEGUNDO = 44100;
    return buffer.periodos * buffer.frames * 1000 / FRAMES_POR_SEGUNDO + RETRASO_FIJO_MS;
}

int periodo_de_la_mezcla()
{
    return salida_propia_activa() ? 0 : BUFFER_DE_SONIDO.frames;
}

int tocar_midi(MIDI *musica, int bucle)
{
    static bool instrumentos_cargados = false;
    // Only a successful load spares later plays theirs; after a failed one
    // each play_midi tries on its own.
    if (!instrumentos_cargados && musica)
        instrumentos_cargados = load_midi_patches() == 0;
    return play_midi(musica, bucle);
}

void parar_midi()
{
    stop_midi();
    callar_sintetizador();
    // Only the library's software synthesiser plays through the mixer's voices.
    if (!midi_driver || midi_driver->id != MIDI_DIGMID)
        return;
    const int primera = midi_driver->basevoice, ultima = primera + midi_driver->voices;
    bool sonando = false;
    for (int voz = primera; voz < ultima; ++voz)
        if (voice_get_position(voz) >= 0 && voice_get_volume(voz) > 0) {
            voice_ramp_volume(voz, RAMPA_DE_PARADA_MS, 0);
            sonando = true;
        }
    if (sonando)
        rest(RAMPA_DE_PARADA_MS + 5);  // the mixer's next period finishes the fade
    for (int voz = primera; voz < ultima; ++voz)
        voice_stop(voz);
}
