// The game's own digital sound driver (salida_propia.h).
#include "sonido/salida_propia.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "preferencias/preferencias.h"
#include "sonido/sintetizador.h"

namespace {

using reloj = std::chrono::steady_clock;

// The device's buffer is the queue and a block more: some devices (ALSA's
// file plugin) hold a whole buffer back before passing it on. A longer
// queue sets the device up again.
// How long a wait on the device may last before it counts as not answering,
// and how long it may not answer before it is given up for the rest of the run.
constexpr int ESPERA_MS = 100;
constexpr double SEGUNDOS_SIN_RESPUESTA = 1.0;
// Underruns this close together grow the queue by a block.
constexpr double SEGUNDOS_ENTRE_VACIADOS = 10.0;

snd_pcm_t *pcm = nullptr;
snd_pcm_uframes_t frames_de_buffer = 0;
int cola_despierta = 0;  // the queue the device's wake-up is set for
std::thread hilo;
std::atomic<bool> seguir{false};
std::atomic<int> cola{BLOQUES_EN_COLA};
std::atomic<long> vaciados{0};
// The device's clock: the steady-clock second at which frame 0 was (or
// would have been) played, drawn through what the device says it holds.
std::atomic<double> linea{0};
// How far a reading of the device may move the line before it is taken as
// a new start (an underrun, a device set up again) rather than smoothed.
constexpr double SEGUNDOS_DE_SALTO = 0.005;
constexpr double SUAVIDAD = 16;
std::atomic<long> mezclados_{0};

double ahora_s() { return std::chrono::duration<double>(reloj::now().time_since_epoch()).count(); }

std::vector<int16_t> bloque(2 * FRAMES_POR_BLOQUE);
std::vector<float> sintetizado(2 * FRAMES_POR_BLOQUE);
long mezclados = 0;
std::mutex guarda_de_la_mezcla;  // over the library's voices while mixed

void decir_una_vez(std::atomic<bool> &dicho, const std::string &que)
{
    if (!dicho.exchange(true))
        std::fprintf(stderr, "tres-trastes: %s\n", que.c_str());
}
std::atomic<bool> dicho_ensanche{false}, dicho_perdida{false};

void ensanchar(int bloques, const std::string &por_que)
{
    bloques = std::min(bloques, BLOQUES_EN_COLA_MAXIMO);
    if (bloques <= cola)
        return;
    cola = bloques;
    decir_una_vez(dicho_ensanche, std::string("sound output widened to ") +
                                      std::to_string(bloques) + " blocks of " +
                                      std::to_string(FRAMES_POR_BLOQUE) + " frames: " + por_que);
}

// One block: the library's voices, then the synthesiser over them.
void mezclar()
{
    {
        std::lock_guard<std::mutex> quieta(guarda_de_la_mezcla);
        _mix_some_samples(reinterpret_cast<uintptr_t>(bloque.data()), 0, TRUE);
    }
    std::fill(sintetizado.begin(), sintetizado.end(), 0.0f);
    sintetizar(sintetizado.data(), FRAMES_POR_BLOQUE, mezclados);
    for (size_t s = 0; s < bloque.size(); ++s) {
        const long v = bloque[s] + std::lround(sintetizado[s] * 32767.0f);
        // Written as the library's own driver writes, unsigned (silence is
        // 0x8000), so that whatever reads the device's stream reads it alike.
        bloque[s] = int16_t(uint16_t(std::clamp(v, -32768L, 32767L) + 32768L));
    }
    mezclados += FRAMES_POR_BLOQUE;
    mezclados_ = mezclados;
}

bool configurar(std::string &error, int bloques)
{
    snd_pcm_hw_params_t *hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    unsigned int frecuencia = FRAMES_DE_SALIDA_PROPIA;
    snd_pcm_uframes_t periodo = FRAMES_POR_BLOQUE,
                      buffer = snd_pcm_uframes_t(bloques + 1) * FRAMES_POR_BLOQUE;
    int e = snd_pcm_hw_params_any(pcm, hw);
    if (e >= 0)
        e = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (e >= 0)
        e = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_U16_LE);
    if (e >= 0)
        e = snd_pcm_hw_params_set_channels(pcm, hw, 2);
    if (e >= 0)
        e = snd_pcm_hw_params_set_rate(pcm, hw, frecuencia, 0);
    if (e >= 0)
        e = snd_pcm_hw_params_set_period_size_near(pcm, hw, &periodo, nullptr);
    if (e >= 0)
        e = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (e >= 0)
        e = snd_pcm_hw_params(pcm, hw);
    if (e < 0) {
        error = std::string("the device takes no 16-bit stereo at 44,100 Hz: ") + snd_strerror(e);
        return false;
    }
    frames_de_buffer = buffer;
    cola_despierta = 0;
    // The device's own period may be longer than a block: the queue must
    // then hold two of them. It never outgrows the buffer the device gave.
    if (periodo > FRAMES_POR_BLOQUE)
        ensanchar(int(2 * periodo / FRAMES_POR_BLOQUE) + 1,
                  "the device's periods are " + std::to_string(periodo) + " frames");
    cola = std::min(std::max(int(cola), bloques), std::max(1, int(buffer / FRAMES_POR_BLOQUE) - 1));
    return true;
}

// The thread is woken once the queue is a block short of its length.
void despertar_con_la_cola()
{
    if (cola_despierta == cola)
        return;
    cola_despierta = cola;
    snd_pcm_sw_params_t *sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_sw_params_current(pcm, sw);
    const long hueco = long(frames_de_buffer) - long(cola - 1) * FRAMES_POR_BLOQUE;
    snd_pcm_sw_params_set_avail_min(pcm, sw, snd_pcm_uframes_t(std::max<long>(hueco, 1)));
    snd_pcm_sw_params_set_start_threshold(pcm, sw, FRAMES_POR_BLOQUE);
    snd_pcm_sw_params(pcm, sw);
}

// Mixing on the clock into nothing, for a device that stopped answering.
void sin_dispositivo()
{
    linea = ahora_s() - double(mezclados - long(cola) * FRAMES_POR_BLOQUE) /
                            FRAMES_DE_SALIDA_PROPIA;
    while (seguir) {
        mezclar();
        const double siguiente = linea + double(mezclados - long(cola) * FRAMES_POR_BLOQUE) /
                                             FRAMES_DE_SALIDA_PROPIA;
        std::this_thread::sleep_for(std::chrono::duration<double>(siguiente - ahora_s()));
    }
}

void escribir()
{
    double ultimo_vaciado = -1e9;
    bool con_cola = false;  // the device has shown a queue of its own
    auto respondio = reloj::now();
    linea = ahora_s();
    while (seguir) {
        if (snd_pcm_uframes_t(cola + 1) * FRAMES_POR_BLOQUE > frames_de_buffer) {
            std::string error;
            snd_pcm_drop(pcm);
            if (snd_pcm_hw_free(pcm) < 0 || !configurar(error, cola))
                break;
        }
        despertar_con_la_cola();
        snd_pcm_sframes_t en_cola = 0;
        int e = snd_pcm_delay(pcm, &en_cola);
        if (e >= 0 && snd_pcm_state(pcm) == SND_PCM_STATE_XRUN)
            e = -EPIPE;
        if (e == -EPIPE) {
            ++vaciados;
            const double ahora =
                std::chrono::duration<double>(reloj::now().time_since_epoch()).count();
            if (ahora - ultimo_vaciado < SEGUNDOS_ENTRE_VACIADOS)
                ensanchar(cola + 1, "the card starved");
            ultimo_vaciado = ahora;
            snd_pcm_prepare(pcm);
            en_cola = 0;
        } else if (e < 0) {
            if (snd_pcm_recover(pcm, e, 1) < 0 ||
                std::chrono::duration<double>(reloj::now() - respondio).count() >
                    SEGUNDOS_SIN_RESPUESTA)
                break;
            continue;
        }
        en_cola = std::max<snd_pcm_sframes_t>(en_cola, 0);
        const long objetivo = long(cola) * FRAMES_POR_BLOQUE;
        // A device with a queue of its own shows where it is playing; one
        // that takes everything at once (ALSA's null device, a file) is
        // given frames no faster than the clock.
        const double ahora = ahora_s();
        if (en_cola > 0) {
            const double leida = ahora - double(mezclados - en_cola) / FRAMES_DE_SALIDA_PROPIA;
            const double previa = linea;
            linea = std::fabs(leida - previa) > SEGUNDOS_DE_SALTO
                        ? leida
                        : previa + (leida - previa) / SUAVIDAD;
        }
        // No device plays a frame not yet mixed: one that took frames more
        // slowly than the line said (it starved, or it made the writes wait)
        // is where the frames mixed are.
        linea = std::max(double(linea), ahora - double(mezclados) / FRAMES_DE_SALIDA_PROPIA);
        const double adelanto = double(mezclados) - (ahora - linea) * FRAMES_DE_SALIDA_PROPIA;
        if (adelanto + FRAMES_POR_BLOQUE > objetivo) {
            std::this_thread::sleep_for(std::chrono::duration<double>(
                (adelanto + FRAMES_POR_BLOQUE - objetivo) / FRAMES_DE_SALIDA_PROPIA));
            respondio = reloj::now();
            continue;
        }
        // A device that never shows a queue (one that takes all it is given)
        // holds what the line says is ahead of it: written past that, the
        // frames mixed would run ahead of the frame a sound decided now is
        // given, and it would start a few blocks late, each by another count.
        con_cola = con_cola || en_cola > 0;
        if (!con_cola)
            en_cola = std::max<snd_pcm_sframes_t>(0, snd_pcm_sframes_t(adelanto));
        int escritos = 0;
        while (seguir && en_cola + FRAMES_POR_BLOQUE <= objetivo) {
            mezclar();
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm, bloque.data(), FRAMES_POR_BLOQUE);
            if (n == -EAGAIN)
                break;
            if (n < 0) {
                e = int(n);
                break;
            }
            en_cola += n;
            ++escritos;
        }
        if (escritos > 0)
            respondio = reloj::now();
        if (e < 0 && e != -EPIPE && snd_pcm_recover(pcm, e, 1) < 0)
            break;
        const int r = snd_pcm_wait(pcm, ESPERA_MS);
        if (r == 0 && std::chrono::duration<double>(reloj::now() - respondio).count() >
                          SEGUNDOS_SIN_RESPUESTA)
            break;
        if (r < 0 && snd_pcm_recover(pcm, r, 1) < 0)
            break;
    }
    if (!seguir)
        return;
    decir_una_vez(dicho_perdida, "the sound device stopped answering; the game plays on silent");
    sin_dispositivo();
}

const char *nombre_del_dispositivo() { return get_config_string("sound", "alsa_device", "default"); }

int detectar(int entrada)
{
    if (entrada)
        return FALSE;
    // Kept open for init: each opening reads ALSA's whole configuration,
    // on the way to the first frame.
    if (pcm)
        return TRUE;
    const int e = snd_pcm_open(&pcm, nombre_del_dispositivo(), SND_PCM_STREAM_PLAYBACK,
                               SND_PCM_NONBLOCK);
    if (e < 0) {
        pcm = nullptr;
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, snd_strerror(e));
        return FALSE;
    }
    return TRUE;
}

DIGI_DRIVER driver;

int iniciar(int entrada, int voces)
{
    if (entrada)
        return -1;
    int e = pcm ? 0
                : snd_pcm_open(&pcm, nombre_del_dispositivo(), SND_PCM_STREAM_PLAYBACK,
                               SND_PCM_NONBLOCK);
    std::string error;
    cola = BLOQUES_EN_COLA;
    if (e < 0 || !configurar(error, BLOQUES_EN_COLA)) {
        if (e < 0)
            error = snd_strerror(e);
        if (pcm)
            snd_pcm_close(pcm);
        pcm = nullptr;
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, error.c_str());
        return -1;
    }
    driver.voices = voces;
    if (_mixer_init(2 * FRAMES_POR_BLOQUE, FRAMES_DE_SALIDA_PROPIA, TRUE, TRUE, &driver.voices) !=
        0) {
        snd_pcm_close(pcm);
        pcm = nullptr;
        return -1;
    }
    mezclados = 0;
    mezclados_ = 0;
    linea = ahora_s();
    vaciados = 0;
    seguir = true;
    hilo = std::thread(escribir);
    return 0;
}

void salir(int entrada)
{
    if (entrada)
        return;
    seguir = false;
    if (hilo.joinable())
        hilo.join();
    if (pcm) {
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
    }
    _mixer_exit();
}

int poner_volumen(int) { return 0; }
int leer_volumen() { return 255; }
int largo_de_buffer() { return FRAMES_POR_BLOQUE; }

}  // namespace

void registrar_salida_propia()
{
    static bool registrada = false;
    if (registrada)
        return;
    registrada = true;
    static char vacio[] = "";
    driver = DIGI_DRIVER{
        DIGI_TRASTES, vacio, vacio, "Tres Trastes ALSA", 0, 0, MIXER_MAX_SFX, MIXER_DEF_SFX,
        detectar, iniciar, salir, poner_volumen, leer_volumen,
        nullptr, nullptr, largo_de_buffer,
        _mixer_init_voice, _mixer_release_voice, _mixer_start_voice, _mixer_stop_voice,
        _mixer_loop_voice,
        _mixer_get_position, _mixer_set_position,
        _mixer_get_volume, _mixer_set_volume, _mixer_ramp_volume, _mixer_stop_volume_ramp,
        _mixer_get_frequency, _mixer_set_frequency, _mixer_sweep_frequency,
        _mixer_stop_frequency_sweep,
        _mixer_get_pan, _mixer_set_pan, _mixer_sweep_pan, _mixer_stop_pan_sweep,
        _mixer_set_echo, _mixer_set_tremolo, _mixer_set_vibrato,
        0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    _unix_register_digi_driver(DIGI_TRASTES, &driver, TRUE, TRUE);
    _unix_register_midi_driver(MIDI_FLUIDSYNTH, driver_del_sintetizador(), TRUE, TRUE);
}

bool salida_propia_elegida()
{
    // The output both ways are named, each in its own words.
    struct nombre {
        const char *palabra;
        bool propia;
    };
    static constexpr nombre AJUSTE[] = {{"own", true}, {"library", false}};
    static constexpr nombre ENTORNO[] = {{"propia", true}, {"libreria", false}};
    // Not yet the default: the sanitized end-to-end tier has still to pass
    // on it (README, "The sound").
    constexpr bool POR_DEFECTO = false;
    static std::atomic<bool> dicho{false};
    const auto leer = [](const std::string &valor, const nombre (&nombres)[2], const char *donde,
                         bool &propia) {
        for (const nombre &n : nombres)
            if (valor == n.palabra) {
                propia = n.propia;
                return true;
            }
        decir_una_vez(dicho, std::string(donde) + " \"" + valor + "\" is neither \"" +
                                 nombres[0].palabra + "\" nor \"" + nombres[1].palabra +
                                 "\"; left as it would be");
        return false;
    };
    bool propia = POR_DEFECTO;
    if (const char *entorno = std::getenv("TRASTES_SALIDA");
        entorno && *entorno && leer(entorno, ENTORNO, "TRASTES_SALIDA", propia))
        return propia;
    const std::string ajuste = preferencia_texto("sound", "output", "");
    if (!ajuste.empty() && leer(ajuste, AJUSTE, "[sound] output", propia))
        return propia;
    return POR_DEFECTO;
}

bool salida_propia_activa() { return digi_driver == &driver; }

double retraso_propio_ms() { return cola * FRAMES_POR_BLOQUE * 1000.0 / FRAMES_DE_SALIDA_PROPIA; }

long frame_para_ahora()
{
    const long f =
        std::lround((ahora_s() - linea) * FRAMES_DE_SALIDA_PROPIA) + long(cola) * FRAMES_POR_BLOQUE;
    return std::max(f, mezclados_.load());
}

double momento_del_frame(long frame) { return linea + double(frame) / FRAMES_DE_SALIDA_PROPIA; }

long vaciados_de_la_salida() { return vaciados; }

int bloques_en_cola() { return cola; }

std::unique_lock<std::mutex> mezcla_detenida()
{
    if (!salida_propia_activa())
        return {};
    return std::unique_lock<std::mutex>(guarda_de_la_mezcla);
}
