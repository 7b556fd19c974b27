// Key waits (teclas.h).
#include "teclas.h"

#include <allegro.h>

void esperar_soltar(int tecla)
{
    while (key[tecla])
        rest(1);
}

void esperar_pulsar(int tecla)
{
    while (!key[tecla])
        rest(1);
}
