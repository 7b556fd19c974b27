// Start-up and shutdown (arranque.h).
#include "arranque.h"

#include <csignal>
#include <cstdlib>

#include "datafiles.h"
#include "globals.h"
#include "mandos.h"

int profundidad_de_color(int escritorio) { return escritorio == 0 ? 32 : escritorio; }

std::string ajustes_de_sonido(const char *instrumentos, const char *dispositivo,
                              buffer_de_sonido buffer)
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
    constexpr int FRAMES_POR_SEGUNDO = 44100;
    return buffer.periodos * buffer.frames * 1000 / FRAMES_POR_SEGUNDO + RETRASO_FIJO_MS;
}

namespace {

[[noreturn]] void no_puede_empezar(const char *motivo)
{
    allegro_message("Tres Trastes cannot start: %s\n", motivo);
    std::exit(-1);
}

} // namespace

void init()
{
    // Without a display the library fails here, and any further call of it
    // would crash: stop as when the graphics mode cannot be set.
    if (allegro_init() != 0)
        no_puede_empezar(allegro_error[0] ? allegro_error : "no display is available.");
    // The library's own handlers shut it down from inside the signal, which
    // can deadlock (a signal that lands in the middle of a free hangs the
    // game for ever). In a window there is nothing to restore on the way
    // out, so a request to end (Ctrl+C, a logout) simply ends the game.
    for (int senal : {SIGINT, SIGTERM, SIGQUIT})
        std::signal(senal, SIG_DFL);

    set_color_depth(profundidad_de_color(desktop_color_depth()));
    if (set_gfx_mode(GFX_AUTODETECT, 640, 480, 0, 0) != 0)
        no_puede_empezar(allegro_error);
    set_window_title("Tres Trastes");

    buffer = create_bitmap(640, 480);
    install_timer();
    install_keyboard();
    instalar_mandos();
    // The synthesiser looks for its instruments beside the program and in the
    // home directory; the game keeps every file in its working directory. "./"
    // matters: a bare name selects the synthesiser with no instruments.
    const std::string ajustes = ajustes_de_sonido(exists("patches.dat") ? "./patches.dat" : nullptr);
    override_config_data(ajustes.data(), int(ajustes.size()));
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    set_trans_blender(255, 255, 255, 128);

    // Every datafile is checked now, so a damaged one stops the game before
    // anything is drawn rather than in the middle of a song.
    for (const datafile_esperado *datafile : DATAFILES) {
        const std::string motivo = revisar_datafile(datafile->ruta, *datafile);
        if (!motivo.empty())
            detener_por_datos(motivo);
    }
    dmenu = cargar_datafile(DATAFILE_MENU);
    set_volume(volumen, volumen);
}

void deinit() { clear_keybuf(); }
