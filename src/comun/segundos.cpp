// Seconds on the steady clock (segundos.h).
#include "comun/segundos.h"

double segundos()
{
    return std::chrono::duration<double>(reloj_de_pared::now().time_since_epoch()).count();
}
