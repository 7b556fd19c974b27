// How early or late each strike was (golpes.h).
#include "juego/golpes.h"

#include <algorithm>
#include <cmath>

#include "comun/segundos.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "reglamento/juicios.h"

namespace {

// A strum is judged at the first step after its press, a tick later at
// most, or a little more when steps come late: a press older than this
// belongs to no strike of this step.
constexpr double PULSACION_MAS_VIEJA_S = 1.5 / TICKS_POR_SEGUNDO;

}  // namespace

int error_del_golpe(int cuadro, int cuadro_actual, double paso_en, unsigned &ultima_pulsacion)
{
    const std::vector<int> rasgueo = teclas_del_control(RASGUEO);
    const unsigned hechas = pulsaciones_hechas();
    const unsigned desde = std::max(
        ultima_pulsacion, hechas > PULSACIONES_GUARDADAS ? hechas - PULSACIONES_GUARDADAS : 0u);
    for (unsigned n = hechas; n > desde; --n) {
        const pulsacion p = pulsacion_numero(n - 1);
        if (paso_en - p.momento > PULSACION_MAS_VIEJA_S)
            break;
        if (std::find(rasgueo.begin(), rasgueo.end(), p.tecla) == rasgueo.end())
            continue;
        ultima_pulsacion = n;
        const double cuadro_en = paso_en - (cuadro_actual - cuadro) * MS_POR_CUADRO / 1000.0;
        return int(std::lround((p.momento - cuadro_en) * 1000.0));
    }
    return int(std::lround((cuadro_actual - cuadro) * MS_POR_CUADRO));
}

resumen_de_golpes resumir(const std::vector<golpe_medido> &golpes)
{
    resumen_de_golpes r;
    double suma = 0, cuadrados = 0;
    for (const golpe_medido &g : golpes) {
        if (g.fallo) {
            ++r.fallos;
            continue;
        }
        ++r.golpes;
        suma += g.ms;
        cuadrados += double(g.ms) * g.ms;
    }
    if (r.golpes > 0) {
        const double media = suma / r.golpes;
        r.media = int(std::lround(media));
        r.desvio = int(std::lround(std::sqrt(std::max(0.0, cuadrados / r.golpes - media * media))));
    }
    return r;
}

int cuadros_jugados(const std::vector<golpe_medido> &golpes, int cuadro)
{
    for (const golpe_medido &g : golpes)
        cuadro = std::max(cuadro, g.cuadro);
    return cuadro;
}
