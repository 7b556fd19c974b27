// The lead of a song's Ogg audio, on the game's own output, in a library
// stream of its own (audio_ogg.h). In the song's stream a miss is heard
// only once the buffers already written have played, up to a looping
// sample of two buffers (93 ms) and the lead's fade over one (46 ms); in a
// stream of its own the lead is silenced by its voice's volume, which the
// output's mixer reads for its next block of 128 frames, and so is heard
// within the output's queue. The two voices are started on one frame and
// filled a buffer each in step, so they never drift apart. The library's
// own driver keeps the lead in the song's stream, mixed a buffer at a time.
#include "sonido/audio_ogg.h"

#include "sonido/salida_propia.h"

#include <algorithm>

namespace {

// The lead's voice falls silent (or comes back) over this long, so that it
// never clicks: a few of the output's blocks.
constexpr int RAMPA_DEL_PRINCIPAL_MS = 4;

}  // namespace

void audio_ogg::empezar_principal(int volumen)
{
    principal_pendiente.clear();
    volumen_principal = volumen;
    // At a practice's speed the lead is stretched with the rest, in step,
    // in the song's stream (audio_ogg.cpp).
    if (principal < 0 || !salida_propia_activa() || velocidad < 1)
        return;
    corriente_principal = play_audio_stream(corriente->len, 16, TRUE, frecuencia_,
                                            principal_callado ? 0 : volumen, 128);
    if (!corriente_principal)
        return;  // then the lead is mixed into the song's stream, as on the library's driver
    voice_stop(corriente_principal->voice);
    mezcla_principal.assign(size_t(2 * corriente->len), 0.0f);
}

// Whether the buffer of the song's stream just taken holds the song or a
// pause's silence: the lead's buffer in step with it is the same.
void audio_ogg::anotar_principal(bool en_silencio)
{
    if (corriente_principal)
        principal_pendiente.push_back(en_silencio);
}

// The lead's buffers for those of the song's stream already filled. Both
// voices reach a buffer's end on the same mix of the output's, so the
// lead's is free by the time the song's was; the other way round, it waits
// for the song's to say what it holds.
void audio_ogg::llenar_principal()
{
    if (!corriente_principal)
        return;
    while (!principal_pendiente.empty()) {
        void *buffer = get_audio_stream_buffer(corriente_principal);
        if (!buffer)
            return;
        std::fill(mezcla_principal.begin(), mezcla_principal.end(), 0.0f);
        if (!principal_pendiente.front())
            archivos[size_t(principal)]->sumar(mezcla_principal.data(), corriente->len, 1.0f);
        principal_pendiente.pop_front();
        a_muestras(mezcla_principal, buffer);
        free_audio_stream_buffer(corriente_principal);
    }
}

// Both voices from their first frame, put there together with no block of
// the output's mixed between the two (filling a stream's buffers has
// already set its voice going again).
void audio_ogg::arrancar_voces()
{
    const auto quieta = mezcla_detenida();
    voice_set_position(corriente->voice, 0);
    if (corriente_principal)
        voice_set_position(corriente_principal->voice, 0);
    voice_start(corriente->voice);
    if (corriente_principal)
        voice_start(corriente_principal->voice);
}

void audio_ogg::parar_principal()
{
    if (corriente_principal)
        stop_audio_stream(corriente_principal);
    corriente_principal = nullptr;
    principal_pendiente.clear();
}

void audio_ogg::callar_principal(bool callado)
{
    if (principal_callado.exchange(callado) == callado || !corriente_principal)
        return;
    voice_ramp_volume(corriente_principal->voice, RAMPA_DEL_PRINCIPAL_MS,
                      callado ? 0 : volumen_principal);
}
