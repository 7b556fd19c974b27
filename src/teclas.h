// Waits for a control, shared by the menus, the instruction pages and the
// end-of-song screens.
#pragma once

#include "mandos.h"

// Busy polls of the keyboard and the controllers. Each poll lends the
// processor for a millisecond, far shorter than any press or release a hand
// can make, so none is missed.
void esperar_soltar(control c);
void esperar_pulsar(control c);
