// The judgement flash (flash.h).
#include "flash.h"

#include <allegro.h>

#include "globals.h"
#include "tablero.h"

void grat(int codigo)
{
    if (codigo != GOLPE_NINGUNO) {
        grat_y = FLASH_Y_INICIAL;
        last = codigo;
        return;
    }
    if (grat_y <= FLASH_Y_INICIAL - FLASH_CUADROS)
        return;
    --grat_y;
    // k counts the frames of this flash, 1 to 30; at 30 every ramp is black.
    const int k = FLASH_Y_INICIAL - grat_y;
    switch (last) {
    case GOLPE_COOL:
        textprintf_ex(buffer, font, grat_x, grat_y, makecol(0, 240 - 8 * k, 0), -1, "COOL");
        break;
    case GOLPE_GOOD:
        textprintf_ex(buffer, font, grat_x, grat_y, makecol(0, 120 - 4 * k, 0), -1, "GOOD");
        break;
    case GOLPE_ERRADO:
        textprintf_ex(buffer, font, grat_x, grat_y, makecol(240 - 8 * k, 0, 0), -1, "MISS");
        break;
    default:
        break;
    }
}
