// How early or late each strike was (golpes.h).
#include "juego/golpes.h"

#include <algorithm>
#include <cmath>

#include "juego/juicios.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "tiempo/tiempo.h"

namespace {

constexpr double MS_POR_CUADRO = 1000.0 / TICKS_POR_SEGUNDO;
// A strum is judged at the first step after its press, a tick later at
// most, or a little more when steps come late: a press older than this
// belongs to no strike of this step.
constexpr double PULSACION_MAS_VIEJA_S = 1.5 / TICKS_POR_SEGUNDO;

// The picture's parts: the histogram's strip at the right, the misses'
// strip along the bottom, the bin of the histogram.
constexpr int HISTOGRAMA_ANCHO = 44, HISTOGRAMA_SEPARACION = 6;
constexpr int FALLOS_ALTO = 8;
constexpr int MS_POR_BARRA = 5;

struct rgb {
    int r, g, b;
};
// The house's colours: the bands in the board's deep greens, the COOL
// flash's green for the zero line, points in white, misses in the MISS red.
constexpr rgb FONDO = {18, 10, 38}, BANDA_GOOD = {16, 54, 40}, BANDA_COOL = {22, 92, 52},
              LINEA_CERO = {0, 240, 0}, PUNTO = {255, 255, 255}, SOMBRA = {10, 4, 18},
              FALLO = {240, 0, 0}, HISTOGRAMA = {255, 201, 60}, MARCO = {255, 181, 46};

int color(rgb c) { return makecol(c.r, c.g, c.b); }

int alto_del_trazado(int alto) { return alto - FALLOS_ALTO; }
int ancho_del_trazado(int ancho) { return ancho - HISTOGRAMA_ANCHO - HISTOGRAMA_SEPARACION; }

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

int x_del_golpe(int cuadro, int duracion, int x, int ancho)
{
    const int trazado = ancho_del_trazado(ancho) - 1;
    const int c = std::clamp(cuadro, 0, std::max(1, duracion));
    return x + int(int64_t(c) * trazado / std::max(1, duracion));
}

int y_del_golpe(int ms, int y, int alto)
{
    const int mitad = (alto_del_trazado(alto) - 1) / 2;
    const int m = std::clamp(ms, -GOLPES_MS_MAXIMO, GOLPES_MS_MAXIMO);
    return y + mitad - m * mitad / GOLPES_MS_MAXIMO;
}

void dibujar_golpes(BITMAP *destino,
                    const std::vector<golpe_medido> &golpes,
                    int duracion,
                    int x,
                    int y,
                    int ancho,
                    int alto)
{
    const int trazado = ancho_del_trazado(ancho), fin_x = x + trazado - 1;
    rectfill(destino, x, y, fin_x, y + alto - 1, color(FONDO));
    // The windows either side of the due tick, in ms: two ticks GOOD, one COOL.
    const int good_ms = int(GOOD_VENTANA * MS_POR_CUADRO),
              cool_ms = int(COOL_VENTANA * MS_POR_CUADRO);
    rectfill(destino, x, y_del_golpe(good_ms, y, alto), fin_x, y_del_golpe(-good_ms, y, alto),
             color(BANDA_GOOD));
    rectfill(destino, x, y_del_golpe(cool_ms, y, alto), fin_x, y_del_golpe(-cool_ms, y, alto),
             color(BANDA_COOL));
    hline(destino, x, y_del_golpe(0, y, alto), fin_x, color(LINEA_CERO));
    rect(destino, x - 1, y - 1, fin_x + 1, y + alto, color(MARCO));

    const int barras = 2 * GOLPES_MS_MAXIMO / MS_POR_BARRA;
    std::vector<int> cuenta(size_t(barras), 0);
    for (const golpe_medido &g : golpes) {
        const int gx = x_del_golpe(g.cuadro, duracion, x, ancho);
        if (g.fallo) {
            rectfill(destino, gx - 1, y + alto - FALLOS_ALTO + 2, gx + 1, y + alto - 2,
                     color(FALLO));
            continue;
        }
        const int gy = y_del_golpe(g.ms, y, alto);
        rect(destino, gx - 2, gy - 2, gx + 2, gy + 2, color(SOMBRA));
        rectfill(destino, gx - 1, gy - 1, gx + 1, gy + 1, color(PUNTO));
        const int b = std::clamp((g.ms + GOLPES_MS_MAXIMO) / MS_POR_BARRA, 0, barras - 1);
        ++cuenta[size_t(b)];
    }

    // The histogram: one bar per 5 ms, late at the top as in the picture.
    const int hx = fin_x + 1 + HISTOGRAMA_SEPARACION;
    rectfill(destino, hx, y, x + ancho - 1, y + alto - 1, color(FONDO));
    rect(destino, hx - 1, y - 1, x + ancho, y + alto, color(MARCO));
    const int mayor = std::max(1, *std::max_element(cuenta.begin(), cuenta.end()));
    for (int b = 0; b < barras; ++b) {
        if (!cuenta[size_t(b)])
            continue;
        const int arriba = y_del_golpe(-GOLPES_MS_MAXIMO + (b + 1) * MS_POR_BARRA, y, alto);
        const int abajo = y_del_golpe(-GOLPES_MS_MAXIMO + b * MS_POR_BARRA, y, alto);
        const int largo = std::max(1, cuenta[size_t(b)] * (HISTOGRAMA_ANCHO - 2) / mayor);
        rectfill(destino, hx + 1, arriba + 1, hx + largo, std::max(arriba + 1, abajo - 1),
                 color(HISTOGRAMA));
    }
}
