// Counting a chart's tails and HOPOs for the song's figures (cancion.h).
#include "biblioteca/cancion.h"

void contar_colas_y_hopos(const std::vector<nota_chart> &notas, int &colas, int &hopos)
{
    colas = hopos = 0;
    for (const nota_chart &n : notas) {
        colas += n.largo > 0;
        hopos += n.marcas != 0;
    }
}
