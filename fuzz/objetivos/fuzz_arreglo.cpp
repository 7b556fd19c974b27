// Charting a player's MIDI file as the game does when no setting names a
// part: the part choice, the rests taken over by other parts and the chart
// maker's caps, on any bytes the MIDI reader takes. The chart keeps the
// promises arreglo.h and parte.h make, and its figures are shares.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "arreglo/figuras.h"
#include "arreglo/parte.h"
#include "arreglo/smf.h"

#include "reglamento/notas_en_tablero.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const std::vector<uint8_t> bytes(datos, datos + largo);
    cancion_midi cancion;
    std::string error;
    if (!leer_smf(bytes, cancion, error))
        return 0;
    pauta d;
    const std::vector<nota_chart> chart = arreglar_cancion(cancion, d);
    size_t acordes = 0;
    for (size_t i = 0; i < chart.size(); ++i) {
        const nota_chart &n = chart[i];
        if (n.trastes < 1 || n.trastes > 7 || n.cuadro_inicio < 1 ||
            n.cuadro_golpe != n.cuadro_inicio + PASOS_HASTA_FRANJA ||
            n.cuadro_golpe > CHART_CUADRO_MAXIMO ||
            (i > 0 && n.cuadro_golpe <= chart[i - 1].cuadro_golpe))
            std::abort();
        acordes += (n.trastes & (n.trastes - 1)) != 0;
    }
    if (chart.size() >= size_t(NOTAS_MINIMAS) && acordes > chart.size() / 4)
        std::abort();
    const figuras_de_chart f = medir_chart(chart);
    const double hueco = hueco_con_musica(chart, cancion);
    for (double parte : {f.acordes, f.carril_mayor, f.repetidas})
        if (!(parte >= 0 && parte <= 1))
            std::abort();
    if (!(f.por_segundo >= 0) || !(f.hueco_mayor >= 0) || !std::isfinite(hueco) || hueco < 0)
        std::abort();
    return 0;
}
