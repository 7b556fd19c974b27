// A song's measures (medidas.h).
#include "biblioteca/medidas.h"

#include <algorithm>

#include "arreglo/figuras.h"
#include "comun/segundos.h"

double tempo_medio(const cancion_midi &midi)
{
    // Without notes, with a division of zero or less, or with the last note at time 0, the result
    // is 0, which avoids a division by zero.
    if (midi.notas.empty() || midi.division <= 0 || midi.notas.back().segundos <= 0)
        return 0;
    const nota_midi &ultima = midi.notas.back();
    // Ticks over division give quarter notes. Example: tick 9600 at division 480 is 20 beats in 10
    // s, so 120 bpm.
    return 60.0 * double(ultima.tick) / midi.division / ultima.segundos;
}

double inicio_de_vista_previa(const std::vector<nota_chart> &notas)
{
    if (notas.empty())
        return 0;
    std::vector<int> golpes;
    for (const nota_chart &n : notas)
        golpes.push_back(n.cuadro_golpe);
    // Only the element at size/4 is placed, without a full sort. Example: 8 notes gives index 2,
    // the third earliest hit. golpes is a copy, so notas keeps its order.
    std::nth_element(golpes.begin(), golpes.begin() + golpes.size() / 4, golpes.end());
    return double(golpes[golpes.size() / 4]) / TICKS_POR_SEGUNDO;
}

std::string figuras_del_chart(const cancion &s)
{
    std::vector<nota_chart> notas;
    std::string error;
    if (!s.habilitada || s.chart.empty() || !leer_chart(s.chart, notas, error))
        return "";
    return describir_figuras(medir_chart(notas));
}
