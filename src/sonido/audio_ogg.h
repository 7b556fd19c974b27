// A song's own recorded audio: its Ogg Vorbis files (the whole mix, the lead
// alone, the rhythm alone, as the folder has them) decoded a buffer at a
// time and mixed into one of the library's audio streams, never held whole
// in memory. It also says which of its frames is being heard, for the clock
// of such a song.
//
// Every file must have the rate of the first and one or two channels (one
// is played on both sides); the library's mixer takes the stream at that
// rate to the card's. Another channel count, or files of different rates,
// are refused at opening.
#pragma once

#include <allegro.h>
#include "sonido/estirador.h"
#include "sonido/salida.h"
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One file read as frames of float samples, left and right.
class archivo_ogg {
public:
    archivo_ogg() = default;
    ~archivo_ogg();
    archivo_ogg(const archivo_ogg &) = delete;
    archivo_ogg &operator=(const archivo_ogg &) = delete;

    // False, with the reason, for a missing, truncated or garbage file, or
    // one of more than two channels.
    bool abrir(const std::string &ruta, std::string &error);
    int frecuencia() const { return frecuencia_; }
    // Its length in seconds; 0 when it cannot be known.
    double segundos();
    // Moves to the frame `frame` (from 0); at or past the end the file has
    // ended. The decoder finds its page through the file, decoding none of
    // what it passes.
    void buscar(long frame);
    // Adds up to `frames` frames into `mezcla` (interleaved stereo) at `ganancia`;
    // returns the frames it had. 0 at the end, and from the first damaged
    // packet on: a file that breaks mid-song ends there.
    long sumar(float *mezcla, long frames, float ganancia);

private:
    OggVorbis_File vf{};
    bool abierto = false;
    bool acabado = false;
    int canales = 0;
    int frecuencia_ = 0;
};

// A voice's volume, of the library's 0..255: the song as recorded.
constexpr int VOLUMEN_PLENO = 255;

class audio_ogg {
public:
    audio_ogg() = default;
    ~audio_ogg() { parar(); }
    audio_ogg(const audio_ogg &) = delete;
    audio_ogg &operator=(const audio_ogg &) = delete;

    // The files in the order given; `principal` is the lead's index, the one
    // a miss silences (-1: none). False, with the reason, when any cannot be
    // played; nothing is open then.
    bool abrir(const std::vector<std::string> &rutas, int principal, std::string &error);
    // Moves every file to `segundos` into the song, before empezar: the
    // stream then starts there (a preview). A file shorter than that is silent.
    void buscar(double segundos);
    // Before empezar: the stream plays at `porcentaje` of the song's speed
    // (a practice, 10 to 100), its pitch kept, every file through one
    // stretcher so that they stay in step; its clock and length in seconds
    // of the song. At 100 nothing stands between the files and the stream.
    void estirar(int porcentaje);
    // Starts the stream from its first frame, at `volumen` of the library's
    // 0..255 over the game's volume; false when the library has no voice for
    // it (no digital sound: the caller times the song otherwise).
    bool empezar(int volumen = VOLUMEN_PLENO);
    void parar();
    // The song's sound stops and goes on where it stopped (audio_ogg.cpp).
    void pausar();
    void reanudar();
    // Silences the lead from the next buffer on, or brings it back; on the
    // game's own output, from its next block on (audio_ogg_principal.cpp).
    void callar_principal(bool callado);

    int frecuencia() const { return frecuencia_; }
    // Frames the voice's position runs ahead of the output's delay (salida.h).
    int periodo_de_mezcla = periodo_de_la_mezcla();
    // Seconds of the song heard at the steady-clock moment `ahora`
    // (segundos(), the game clock's seconds), when the output holds back `retraso` seconds:
    // the mixed position less that delay, on a line drawn through the mixer's
    // bursts; at a practice's speed, the stream's frames heard times it.
    // Below 0 before the first frame is heard; still while paused.
    double segundos_oidos(double ahora, double retraso) const;
    // Every file has ended and its last frame has been mixed.
    bool acabado() const { return frames_acabado >= 0 && mezclados() >= frames_acabado; }
    // Seconds of the whole song once its end has been read; until then more
    // than any song.
    double segundos_totales() const
    {
        return contenido_acabado >= 0 ? double(contenido_acabado) * velocidad / frecuencia_ : 1e9;
    }
    // Frames of the stream the mixer has taken so far.
    long mezclados() const { return mezclados_.load(); }

private:
    void bombear();
    void llenar(void *buffer);
    long mezclar_estirado();
    void entregar(void *buffer, long largo);
    void callar(void *buffer);
    void colocar(void *buffer);
    void observar();
    // Each buffer's samples from the float mix, clamped.
    static void a_muestras(const std::vector<float> &mezcla, void *buffer);

    // On the game's own output the lead plays in a stream of its own,
    // started on the song's frame and silenced by its voice's volume, so
    // that a miss is heard within an output block, not behind the buffers
    // already written (audio_ogg_principal.cpp).
    void empezar_principal(int volumen);
    void anotar_principal(bool en_silencio);
    void llenar_principal();
    void arrancar_voces();
    void parar_principal();
    AUDIOSTREAM *corriente_principal = nullptr;
    int volumen_principal = VOLUMEN_PLENO;
    std::deque<bool> principal_pendiente;  // per buffer of the song's stream: a pause's silence
    std::vector<float> mezcla_principal;

    std::vector<std::unique_ptr<archivo_ogg>> archivos;
    int principal = -1;
    int frecuencia_ = 0;
    AUDIOSTREAM *corriente = nullptr;
    std::thread hilo;
    std::atomic<bool> seguir{false};
    std::atomic<bool> principal_callado{false};
    float ganancia_principal = 1;  // follows principal_callado a buffer at a time
    std::vector<float> mezcla;

    // A practice's (audio_ogg.cpp): the speed, the stretcher, and its input
    // and output, the lead in channels of its own.
    double velocidad = 1;
    std::unique_ptr<estirador> estirado;
    std::vector<float> resto, propio, entrada, salida;

    // The position as mixed: whole turns of the stream's looping sample and
    // the voice's place in it.
    long largo_de_muestra = 0;
    long vueltas = 0;
    long posicion_previa = 0;
    std::atomic<long> mezclados_{0};
    std::atomic<long> frames_escritos{0};
    std::atomic<long> frames_acabado{-1};  // in the stream, silences of pauses included
    std::atomic<long> frames_de_contenido{0};
    std::atomic<long> contenido_acabado{-1};  // of the song's own frames

    // The line through the mixer's bursts (audio_ogg.cpp).
    mutable std::mutex guarda;
    std::deque<std::pair<double, double>> inicios;  // burst: when seen, the start it implies
    std::atomic<bool> en_pausa{false};              // the pump writes silence
    std::vector<std::pair<long, long>> silencios;   // of pauses: first stream frame, how many
    // The heard position never goes back, and holds while the line is
    // redrawn after a pause.
    mutable double ultimo_oido = -1e9;
    double dudoso = 0;  // the last reading far earlier than the line
};
