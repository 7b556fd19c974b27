// FluidSynth behind the library's MIDI interface (sintetizador.h).
#include "sonido/sintetizador.h"

#include <allegro/internal/aintern.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sonido/salida.h"
#include "sonido/salida_propia.h"
#include "sonido/soundfont.h"

namespace {

// FluidSynth's own output level is far below the library's synthesiser's:
// with this gain the built-in songs peak within 3 dB of what they did
// there, none clipped (docs/performance.md).
constexpr double GANANCIA = 1.7;
constexpr int POLIFONIA = 96;

// One message of the MIDI player, with the output frame it is due on.
struct mensaje {
    long frame;
    unsigned char estado, dato1, dato2;
};

// What the MIDI player's thread (the library's timer) and the output thread share.
struct comun {
    std::mutex guarda;
    std::vector<mensaje> pendientes;
    std::condition_variable listo_cv;
    bool listo = false;   // the SoundFont's load has ended, well or not
    bool cargado = false; // FluidSynth has it
};
comun c;

fluid_settings_t *ajustes = nullptr;
fluid_synth_t *sintetizador = nullptr;
std::thread cargador;
std::string soundfont;
std::atomic<bool> en_uso{false};

// The fade of a stop: frames left of it, and whether the stop is done.
std::atomic<int> apagando{0};
std::atomic<bool> apagado{true};
int frames_de_rampa = 0;
long entregados = 0;  // frames taken from FluidSynth since it was made

// The message being put together from the player's bytes.
unsigned char armado[3];
int armados = 0, faltan = 0;
bool en_sysex = false;

int datos_de(unsigned char estado)
{
    switch (estado & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
    }
}

void poner(const mensaje &m)
{
    const int canal = m.estado & 0x0F;
    switch (m.estado & 0xF0) {
    case 0x80: fluid_synth_noteoff(sintetizador, canal, m.dato1); break;
    case 0x90: fluid_synth_noteon(sintetizador, canal, m.dato1, m.dato2); break;
    case 0xA0: fluid_synth_key_pressure(sintetizador, canal, m.dato1, m.dato2); break;
    case 0xB0: fluid_synth_cc(sintetizador, canal, m.dato1, m.dato2); break;
    case 0xC0: fluid_synth_program_change(sintetizador, canal, m.dato1); break;
    case 0xD0: fluid_synth_channel_pressure(sintetizador, canal, m.dato1); break;
    case 0xE0: fluid_synth_pitch_bend(sintetizador, canal, m.dato1 | m.dato2 << 7); break;
    }
}

void cargar()
{
    ajustes = new_fluid_settings();
    fluid_settings_setnum(ajustes, "synth.sample-rate", FRAMES_DE_SALIDA_PROPIA);
    fluid_settings_setnum(ajustes, "synth.gain", GANANCIA);
    fluid_settings_setint(ajustes, "synth.polyphony", POLIFONIA);
    // The library's synthesiser has neither; without them a silent
    // synthesiser costs nothing to render.
    fluid_settings_setint(ajustes, "synth.reverb.active", 0);
    fluid_settings_setint(ajustes, "synth.chorus.active", 0);
    // Rendered by one thread, the output's: no lock of FluidSynth's own.
    fluid_settings_setint(ajustes, "synth.threadsafe-api", 0);
    sintetizador = new_fluid_synth(ajustes);
    entregados = 0;
    const bool bien = sintetizador && fluid_synth_sfload(sintetizador, soundfont.c_str(), 1) >= 0;
    if (!bien)
        std::fprintf(stderr, "tres-trastes: %s: FluidSynth cannot load it; MIDI is silent\n",
                     soundfont.c_str());
    std::lock_guard<std::mutex> l(c.guarda);
    c.listo = true;
    c.cargado = bien;
    c.listo_cv.notify_all();
}

int detectar(int entrada)
{
    if (entrada || !salida_propia_activa())
        return FALSE;
    std::string error;
    soundfont = elegir_soundfont(error);
    if (soundfont.empty() || !revisar_soundfont(soundfont, error)) {
        std::fprintf(stderr, "tres-trastes: %s; the built-in instruments play instead\n",
                     error.c_str());
        return FALSE;
    }
    return TRUE;
}

int iniciar(int entrada, int)
{
    if (entrada)
        return -1;
    {
        std::lock_guard<std::mutex> l(c.guarda);
        c.listo = c.cargado = false;
        c.pendientes.clear();
    }
    armados = faltan = 0;
    en_sysex = false;
    frames_de_rampa = RAMPA_DE_PARADA_MS * FRAMES_DE_SALIDA_PROPIA / 1000;
    en_uso = true;
    cargador = std::thread(cargar);
    return 0;
}

void salir(int)
{
    en_uso = false;
    if (cargador.joinable())
        cargador.join();
    if (sintetizador)
        delete_fluid_synth(sintetizador);
    if (ajustes)
        delete_fluid_settings(ajustes);
    sintetizador = nullptr;
    ajustes = nullptr;
}

// The player hands its messages over a byte at a time; system messages
// (a SysEx's bytes) are passed over.
void crudo(int dato)
{
    const unsigned char b = static_cast<unsigned char>(dato);
    if (b >= 0xF8)
        return;
    if (b >= 0x80) {
        en_sysex = b == 0xF0;
        if (b >= 0xF0) {
            faltan = 0;
            return;
        }
        armado[0] = b;
        armados = 1;
        faltan = datos_de(b);
        return;
    }
    if (en_sysex || armados == 0)
        return;
    if (faltan == 0) {  // running status
        armados = 1;
        faltan = datos_de(armado[0]);
    }
    armado[armados++] = b;
    if (--faltan > 0)
        return;
    const mensaje m = {frame_para_ahora(), armado[0], armado[1],
                       armados > 2 ? armado[2] : static_cast<unsigned char>(0)};
    std::lock_guard<std::mutex> l(c.guarda);
    c.pendientes.push_back(m);
}

// Patches are the library's synthesiser's; the SoundFont holds them all.
int cargar_instrumentos(const char *, const char *) { return 0; }

MIDI_DRIVER driver = {
    MIDI_FLUIDSYNTH, "FluidSynth", "FluidSynth with a General MIDI SoundFont", "FluidSynth",
    0, 0, 0xFFFF, 0, -1, -1,
    detectar, iniciar, salir, nullptr, nullptr,
    crudo, cargar_instrumentos, _dummy_adjust_patches,
    _dummy_key_on, _dummy_noop1, _dummy_noop2, _dummy_noop3, _dummy_noop2, _dummy_noop2,
};

}  // namespace

MIDI_DRIVER *driver_del_sintetizador() { return &driver; }

bool sintetizador_propio() { return midi_driver == &driver; }

namespace {

// FluidSynth renders a step of its own (64 frames) at a time and starts a
// message at the next step it renders, up to a step after the frame it is
// due on: the calibration's clicks, 26,460 frames apart, were heard 599.4
// or 600.8 ms apart. While no voice sounds, what is left of the step it
// rendered last is silence, and is let go unheard, so that its next step,
// and the message, start on the frame the message is due on.
void alinear_con_el_mensaje()
{
    if (fluid_synth_get_active_voice_count(sintetizador) > 0)
        return;
    const long paso = fluid_synth_get_internal_bufsize(sintetizador);
    const long resto = (paso - entregados % paso) % paso;
    if (resto == 0)
        return;
    static thread_local std::vector<float> descartado;
    descartado.assign(size_t(2 * resto), 0.0f);
    fluid_synth_write_float(sintetizador, int(resto), descartado.data(), 0, 2, descartado.data(),
                            1, 2);
    entregados += resto;
}

}  // namespace

void esperar_al_soundfont()
{
    std::unique_lock<std::mutex> l(c.guarda);
    c.listo_cv.wait_for(l, std::chrono::seconds(10), [] { return c.listo; });
}

void sintetizar(float *mezcla, int frames, long desde)
{
    if (!en_uso)
        return;
    std::vector<mensaje> ahora;
    {
        std::lock_guard<std::mutex> l(c.guarda);
        if (!c.listo || !c.cargado) {
            return;  // the messages wait for the SoundFont
        }
        // In the order the player played them, which is the order of their frames.
        auto fin = std::find_if(c.pendientes.begin(), c.pendientes.end(),
                                [&](const mensaje &m) { return m.frame >= desde + frames; });
        ahora.assign(c.pendientes.begin(), fin);
        c.pendientes.erase(c.pendientes.begin(), fin);
    }
    // Nothing sounds and nothing is due: silence, unrendered.
    if (ahora.empty() && apagado && fluid_synth_get_active_voice_count(sintetizador) == 0)
        return;
    static thread_local std::vector<float> propio;
    propio.assign(size_t(2 * frames), 0.0f);
    int hecho = 0;
    size_t siguiente = 0;
    while (hecho < frames) {
        if (siguiente < ahora.size() && ahora[siguiente].frame <= desde + hecho)
            alinear_con_el_mensaje();
        while (siguiente < ahora.size() && ahora[siguiente].frame <= desde + hecho)
            poner(ahora[siguiente++]);
        int hasta = frames;
        if (siguiente < ahora.size())
            hasta = int(std::min<long>(frames, ahora[siguiente].frame - desde));
        fluid_synth_write_float(sintetizador, hasta - hecho, propio.data(), 2 * hecho, 2,
                                propio.data(), 2 * hecho + 1, 2);
        entregados += hasta - hecho;
        hecho = hasta;
    }
    // The library gives a raw driver its MIDI volume in each channel's
    // volume controller, where FluidSynth's curve leaves 0 a whisper: 0 is
    // silence here.
    const float v = _midi_volume == 0 ? 0.0f : 1.0f;
    int rampa = apagando;
    for (int f = 0; f < frames; ++f) {
        float g = v;
        if (rampa > 0)
            g *= float(--rampa) / float(frames_de_rampa);
        else if (!apagado)
            g = 0;
        mezcla[2 * f] += g * propio[size_t(2 * f)];
        mezcla[2 * f + 1] += g * propio[size_t(2 * f + 1)];
    }
    if (!apagado && rampa == 0) {
        fluid_synth_all_sounds_off(sintetizador, -1);
        apagado = true;
    }
    apagando = rampa;
}

void callar_sintetizador()
{
    if (!sintetizador_propio())
        return;
    {
        std::lock_guard<std::mutex> l(c.guarda);
        if (!c.cargado) {
            c.pendientes.clear();
            return;
        }
    }
    // The ramp first: a block rendered between the two would cut at once.
    apagando = frames_de_rampa;
    apagado = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!apagado && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
