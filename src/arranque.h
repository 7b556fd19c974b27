// Start-up and shutdown of the program's services.
#pragma once

#include <string>

// The colour depth to ask for on a desktop that reports escritorio bits:
// its own, or 32 when it reports none.
int profundidad_de_color(int escritorio);

// The sound-card buffer the game asks ALSA for, at 44,100 frames a second.
// The library's driver writes one period each time its thread runs, about
// every 10 ms, so a period must exceed 441 frames or the card starves. A
// sound server (PipeWire, PulseAudio) counts as buffered what it has already
// passed on to its own graph and what it has asked for and not yet been
// sent, so what waits in its queue is some two periods less than the
// buffer: with four periods that queue now and then held less than the one
// period each of the server's cycles takes, and the music broke. Six keep
// more than two periods in it at the least (docs/performance.md).
struct buffer_de_sonido {
    int periodos;
    int frames;  // per period
};
constexpr buffer_de_sonido BUFFER_DE_SONIDO = {6, 512};

// What a note waits beyond the buffer itself between the MIDI player playing
// it and the card playing it, in milliseconds. Measured through the paced
// test card (docs/performance.md): the wait for the synthesiser's next
// period and the buffer never being quite full when a period is written
// cancel out, within a few milliseconds.
constexpr int RETRASO_FIJO_MS = 0;

// The library settings the game's sound runs with, given in memory so that no
// file is written: the instrument set at `instrumentos` (none when null), the
// ALSA device by name (ALSA's default when null) and the card's buffer.
std::string ajustes_de_sonido(const char *instrumentos,
                              const char *dispositivo = nullptr,
                              buffer_de_sonido buffer = BUFFER_DE_SONIDO);

// Milliseconds from the MIDI player reaching a note to the note being heard,
// with the buffer in use: 0 when there is no digital sound to hear.
int retraso_de_salida(buffer_de_sonido buffer = BUFFER_DE_SONIDO);

// The timer slack of the library's background thread, in nanoseconds. That
// thread reads the keyboard and feeds the sound card every 10 ms, but wakes
// every millisecond to look at the time: at an idle menu those wake-ups were
// most of what the whole game cost. With 2 ms of slack the kernel gathers
// them, and the thread still does its work every 10 ms (its runs come at
// most 2 ms later, under the 10 ms by which it already reads the keys).
constexpr unsigned long HOLGURA_DEL_HILO_DE_FONDO_NS = 2000000;

// The biggest window: 3 x 640 by 3 x 480 whole pixels.
constexpr int ESCALA_MAXIMA = 3;

// The window scale asked for on the command line, "--scale N" or
// "--scale=N" with N from 1 to ESCALA_MAXIMA; 0 when none is asked for. A
// value out of range is said on the standard error and taken as none.
int escala_de_la_linea(int argc, char **argv);

// A window or the whole screen, as the player asks for it; with neither the
// library chooses, as it always has.
enum pantalla_pedida { PANTALLA_SIN_PEDIR, PANTALLA_VENTANA, PANTALLA_COMPLETA };

// "--window" or "--fullscreen" on the command line; the last one given wins.
pantalla_pedida pantalla_de_la_linea(int argc, char **argv);

// Brings up graphics, timer, keyboard and sound, the frame surface and the
// menu datafile, and applies the volume. The window is 640x480 scaled by
// escala_pedida, or when that is 0 by the preferences file's [video] scale
// (1 when there is none); a screen too small for a scaled window gets the
// 640x480 one. It is a window or the whole screen as pantalla asks, or when
// it asks neither as the settings file's [video] window = 1 does; a mode
// asked for that cannot be set is said on the standard error and left to
// the library. Ends the process with status -1
// when there is no display or no 640x480 mode, and with status 1 when a
// datafile is missing or damaged, before anything is drawn.
void init(int escala_pedida = 0, pantalla_pedida pantalla = PANTALLA_SIN_PEDIR);

void deinit();
