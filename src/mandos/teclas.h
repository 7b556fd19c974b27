// The controls and the pace of every screen outside a song: the menus, the
// instruction pages, the end-of-song screens, the bonus and picture screens.
#pragma once

#include "mandos/mandos.h"

// Passes a second of every screen outside a song, near a display's refresh:
// a volume key held on the options entry crosses 0..255 in about 4 s.
constexpr int PASADAS_POR_SEGUNDO = 60;

// Rests until the next pass is due, then samples the controllers. A pass
// that ran late starts the next at once, with no burst of passes to catch up.
void esperar_pasada();

// The control is held now, or one of its keys was pressed since the last
// pass that asked about it: a press shorter than a pass is still seen, once.
// Presses made while no pass ran for a while (a song, the start-up) are not
// carried over.
bool accionado(control c);

// Lets accionado see the presses made between passes, and keeps the moment
// of each press; called once the keyboard is installed.
void escuchar_teclado();

// Every press of a key as the keyboard driver reported it, the moment it came
// in (segundos() of the clock): the key array is only looked at between frames
// or logic steps, the driver's callback is called for every event. A held
// key's repeats are not presses.
struct pulsacion {
    int tecla;
    double momento;
};
// The last this many presses are kept.
constexpr unsigned PULSACIONES_GUARDADAS = 256;
// Presses since start-up; the nth (from 0) is kept while n is within the
// last PULSACIONES_GUARDADAS.
unsigned pulsaciones_hechas();
pulsacion pulsacion_numero(unsigned n);

// Waits built on the passes, for a control to come up or to be pressed. The
// wait for it to come up also ends on a new press of one of its keys.
void esperar_soltar(control c);
void esperar_pulsar(control c);
