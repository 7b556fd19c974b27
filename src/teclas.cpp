// Waits for a control (teclas.h).
#include "teclas.h"

#include <allegro.h>

// Polls the controls afresh before every test; esperar_pulsar below does likewise.
void esperar_soltar(control c)
{
    for (leer_mandos(); pulsado(c); leer_mandos())
        rest(1);
}

void esperar_pulsar(control c)
{
    for (leer_mandos(); !pulsado(c); leer_mandos())
        rest(1);
}
