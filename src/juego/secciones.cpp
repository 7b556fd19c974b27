// Sections in play and on the results screen (secciones.h).
#include "juego/secciones.h"

#include <algorithm>
#include <cstdio>

#include "datos/letras.h"
#include "comun/globales.h"
#include "juego/cierre.h"
#include "juego/tablero.h"

namespace {

// The name's place: right-aligned to the play field's edge (the board's
// left edge, 482, less a margin), under the top line of figures.
constexpr int NOMBRE_DERECHA = 474, NOMBRE_Y = 28;
// The results' sections panel, right of the card (which spans 132..508).
constexpr int PANEL_X = 512, PANEL_Y = 4, PANEL_ANCHO = 124, PANEL_ALTO = 244;
constexpr int BARRA_ANCHO = PANEL_ANCHO - 16, BARRA_ALTO = 4;

}  // namespace

std::vector<seccion_jugada> secciones_para_jugar(const tablero &tablero)
{
    std::vector<seccion_jugada> jugadas;
    for (const seccion_chart &s : tablero.secciones)
        jugadas.push_back({s.cuadro, s.nombre});
    for (const golpe &nota : tablero.notas)
        anotar_en_seccion(jugadas, nota.cuadro_golpe, -1);
    return jugadas;
}

void anotar_en_seccion(std::vector<seccion_jugada> &secciones, int cuadro, int puntos)
{
    // The last section begun by cuadro; -1 puntos counts a note of it.
    const auto despues =
        std::upper_bound(secciones.begin(), secciones.end(), cuadro,
                         [](int c, const seccion_jugada &s) { return c < s.cuadro; });
    if (despues == secciones.begin())
        return;
    seccion_jugada &s = *std::prev(despues);
    if (puntos < 0)
        ++s.notas;
    else
        s.puntos += puntos;
}

void dibujar_seccion_en_juego(const std::vector<seccion_chart> &secciones)
{
    const int ahora = cuadro_actual;
    const auto despues =
        std::upper_bound(secciones.begin(), secciones.end(), ahora,
                         [](int c, const seccion_chart &s) { return c < s.cuadro; });
    if (despues == secciones.begin())
        return;
    const seccion_chart &s = *std::prev(despues);
    if (ahora - s.cuadro >= CUADROS_DE_NOMBRE_DE_SECCION)
        return;
    textout_right_ex(buffer, letra_titulo(), s.nombre.c_str(), NOMBRE_DERECHA, NOMBRE_Y,
                     makecol(255, 201, 60), -1);
}

void dibujar_secciones_en_resultados(const std::vector<seccion_jugada> &secciones)
{
    if (secciones.empty())
        return;
    dibujar_panel(buffer, PANEL_X, PANEL_Y, PANEL_ANCHO, PANEL_ALTO);
    FONT *chica = letra_pequena();
    textout_centre_ex(buffer, chica, "Sections", PANEL_X + PANEL_ANCHO / 2, PANEL_Y + 4,
                      makecol(205, 185, 230), -1);
    // As many rows as fit: each a name over a bar, or a bar alone when the
    // song has too many sections for their names.
    const int arriba = PANEL_Y + 8 + text_height(chica);
    const int con_nombre = text_height(chica) + BARRA_ALTO + 4;
    const int sitio = PANEL_Y + PANEL_ALTO - 6 - arriba;
    const int n = int(secciones.size());
    const bool nombres = n * con_nombre <= sitio;
    const int renglon = nombres ? con_nombre : std::max(1, sitio / n);
    const int alto = nombres ? BARRA_ALTO : std::max(1, std::min(BARRA_ALTO, renglon - 1));
    const int x = PANEL_X + 8;
    for (int i = 0; i < n && (i + 1) * renglon <= sitio; ++i) {
        const seccion_jugada &s = secciones[size_t(i)];
        int y = arriba + i * renglon;
        if (nombres) {
            char nombre[24];
            std::snprintf(nombre, sizeof nombre, "%.14s", s.nombre.c_str());
            textout_ex(buffer, chica, nombre, x, y, makecol(255, 255, 255), -1);
            if (s.notas > 0) {
                char por_ciento[8];
                std::snprintf(por_ciento, sizeof por_ciento, "%d%%", s.puntos * 50 / s.notas);
                textout_right_ex(buffer, chica, por_ciento, x + BARRA_ANCHO, y,
                                 makecol(205, 185, 230), -1);
            }
            y += text_height(chica) + 1;
        }
        rectfill(buffer, x, y, x + BARRA_ANCHO - 1, y + alto - 1, makecol(18, 8, 42));
        if (s.notas > 0) {
            const int largo = BARRA_ANCHO * s.puntos / (2 * s.notas);
            if (largo > 0)
                rectfill(buffer, x, y, x + largo - 1, y + alto - 1, makecol(0, 240, 0));
        }
    }
}
