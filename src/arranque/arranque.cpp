// Start-up and shutdown (arranque.h).
#include "arranque/arranque.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "sonido/salida_propia.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "preferencias/preferencias.h"
#include "sonido/salida.h"

int profundidad_de_color(int escritorio) { return escritorio == 0 ? 32 : escritorio; }

namespace {

[[noreturn]] void no_puede_empezar(const char *motivo)
{
    allegro_message("Tres Trastes cannot start: %s\n", motivo);
    std::exit(-1);
}

}  // namespace

int escala_de_la_linea(int argc, char **argv)
{
    const char *valor = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            valor = argv[++i];
        else if (std::strncmp(argv[i], "--scale=", 8) == 0)
            valor = argv[i] + 8;
    }
    if (!valor)
        return 0;
    char *fin = nullptr;
    const long n = std::strtol(valor, &fin, 10);
    if (*valor && !*fin && n >= 1 && n <= ESCALA_MAXIMA)
        return int(n);
    std::fprintf(stderr, "tres-trastes: --scale takes 1, 2 or 3, not \"%s\"\n", valor);
    return 0;
}

pantalla_pedida pantalla_de_la_linea(int argc, char **argv)
{
    pantalla_pedida pedida = PANTALLA_SIN_PEDIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            pedida = PANTALLA_VENTANA;
        else if (std::strcmp(argv[i], "--fullscreen") == 0)
            pedida = PANTALLA_COMPLETA;
    }
    return pedida;
}

namespace {

// The library's driver for each way of showing the game; GFX_AUTODETECT is
// the game's own choice when the player asks for none.
int tarjeta_de(pantalla_pedida pantalla)
{
    switch (pantalla) {
    case PANTALLA_VENTANA: return GFX_AUTODETECT_WINDOWED;
    case PANTALLA_COMPLETA: return GFX_AUTODETECT_FULLSCREEN;
    case PANTALLA_SIN_PEDIR: break;
    }
    return GFX_AUTODETECT;
}

// The mode asked for, or the library's own choice when that cannot be set.
int poner_modo(pantalla_pedida pantalla, int ancho, int alto)
{
    if (set_gfx_mode(tarjeta_de(pantalla), ancho, alto, 0, 0) == 0)
        return 0;
    if (pantalla == PANTALLA_SIN_PEDIR)
        return -1;
    std::fprintf(stderr, "tres-trastes: no %s of %dx%d (%s); the library chooses\n",
                 pantalla == PANTALLA_VENTANA ? "window" : "full screen", ancho, alto,
                 allegro_error);
    return set_gfx_mode(GFX_AUTODETECT, ancho, alto, 0, 0);
}

}  // namespace

void init(int escala_pedida, pantalla_pedida pantalla)
{
    // A thread starts with its creator's slack: allegro_init starts the
    // background thread, and every thread after it (the timer's, which plays
    // the music and counts the clock, the sound's) gets the default again.
    const int holgura = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, HOLGURA_DEL_HILO_DE_FONDO_NS, 0, 0, 0);
    const int iniciado = allegro_init();
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(holgura), 0, 0, 0);
    // Without a display the library fails here, and any further call of it
    // would crash: stop as when the graphics mode cannot be set.
    if (iniciado != 0)
        no_puede_empezar(allegro_error[0] ? allegro_error : "no display is available.");
    // The library's own handlers shut it down from inside the signal, which
    // can deadlock (a signal that lands in the middle of a free hangs the
    // game for ever). In a window there is nothing to restore on the way
    // out, so a request to end (Ctrl+C, a logout) simply ends the game.
    for (int senal : {SIGINT, SIGTERM, SIGQUIT})
        std::signal(senal, SIG_DFL);

    set_color_depth(profundidad_de_color(desktop_color_depth()));
    escala =
        escala_pedida ? escala_pedida : preferencia_entera("video", "scale", 1, 1, ESCALA_MAXIMA);
    if (pantalla == PANTALLA_SIN_PEDIR && preferencia_entera("video", "window", 0, 0, 1) == 1)
        pantalla = PANTALLA_VENTANA;
    // A window larger than the screen opens all the same, cropped: the
    // largest scale whose window fits the screen is taken instead.
    int ancho = 0, alto = 0;
    const bool pantalla_conocida = get_desktop_resolution(&ancho, &alto) == 0;
    while (escala > 1 && ((pantalla_conocida && (640 * escala > ancho || 480 * escala > alto)) ||
                          poner_modo(pantalla, 640 * escala, 480 * escala) != 0))
        --escala;
    if (escala == 1 && poner_modo(pantalla, 640, 480) != 0)
        no_puede_empezar(allegro_error);
    set_window_title("Tres Trastes");

    buffer = create_bitmap(640, 480);
    install_timer();
    // The keyboard opens an X input method, which parses the locale's whole
    // table of composed characters (5,700 lines for any UTF-8 locale): a
    // sixth of the start-up, for text the game never reads.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    install_keyboard();
    escuchar_teclado();
    instalar_mandos();
    // The synthesiser looks for its instruments beside the program and in the
    // home directory; the game keeps every file in its working directory. "./"
    // matters: a bare name selects the synthesiser with no instruments.
    const std::string ajustes =
        ajustes_de_sonido(exists("patches.dat") ? "./patches.dat" : nullptr);
    // The library's own configuration, not an override: while an override
    // is set the library writes every setting into it, and the player's
    // preferences file (the offset, the bests, the keys) would never be saved.
    // The synthesiser reads its instruments' path from it whenever a tune
    // starts, so it stays for the whole game.
    set_config_data(ajustes.data(), int(ajustes.size()));
    if (salida_propia_elegida())
        registrar_salida_propia();
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    set_trans_blender(255, 255, 255, 128);

    // Every datafile is checked now, so a damaged one stops the game before
    // anything is drawn rather than in the middle of a song.
    revisar_datafiles();
    dmenu = cargar_datafile(DATAFILE_MENU);
    cargar_letras();
    set_volume(volumen, volumen);
    // Before the first frame, so that the song list never waits on a chart:
    // only a song new since the last start is charted.
    cargar_biblioteca();
    if (!digi_driver || digi_driver->id == DIGI_NONE)
        rehusar_grabaciones("no sound device found, so its recordings cannot be played");
}

void deinit() { clear_keybuf(); }
