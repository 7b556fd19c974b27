// The judgement flash (flash.h).
#include "juego/flash.h"

#include <allegro.h>

#include "comun/globales.h"
#include "reglamento/juicios.h"

int grat_y = FLASH_Y_INICIAL;
int last = -1;

namespace {

constexpr int grat_x = 400;  // x of the judgement word

}  // namespace

void grat(int codigo)
{
    if (codigo != GOLPE_NINGUNO) {
        grat_y = FLASH_Y_INICIAL;
        last = codigo;
        return;
    }
    if (grat_y <= FLASH_Y_INICIAL - FLASH_FOTOGRAMAS)
        return;
    --grat_y;
    // k counts the frames of this flash, 1 to 30; at 30 every ramp is black.
    const int k = FLASH_Y_INICIAL - grat_y;
    const juicio *j = juicio_de(last);
    if (!j)
        return;
    const rgb_flash &c = j->color, &d = j->desvanecer;
    textprintf_ex(buffer, font, grat_x, grat_y,
                  makecol(c.r - d.r * k, c.g - d.g * k, c.b - d.b * k), -1, "%s", j->palabra);
}
