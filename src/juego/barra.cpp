// The performance bar (barra.h).
#include "juego/barra.h"

#include <algorithm>
#include <cstdio>

#include "datos/datafiles.h"
#include "juego/cierre.h"
#include "globals.h"
#include "pantalla/presentar.h"
#include "ajustes/mejores.h"
#include "mandos/teclas.h"
#include "sonido/salida.h"

namespace {

// The results screen's three counters: centred, 30 pixels apart, in black
// from 100 on the results picture. What lies below the picture is cierre.h's.
constexpr int RESULTADOS_X = 320;
constexpr int RESULTADOS_Y = 100, RENGLON = 30;

// The offer's key went down since the last look: a press, not a hold.
bool oferta_pulsada()
{
    static bool abajo = false;
    const bool antes = abajo;
    abajo = key[TECLA_OFERTA];
    return abajo && !antes;
}

}  // namespace

barra::barra() : graficos(cargar_datafile(DATAFILE_BARRA)) {}

barra::~barra() { unload_datafile(graficos); }

void barra::cool() { anotar(JUICIOS[FILA_COOL]); }
void barra::good() { anotar(JUICIOS[FILA_GOOD]); }
void barra::miss() { anotar(JUICIOS[FILA_MISS]); }
void barra::wrong() { anotar(JUICIOS[FILA_WRONG]); }

void barra::anotar(const juicio &j)
{
    switch (j.cuenta) {
    case CONTADOR_COOLS: ++cools; break;
    case CONTADOR_GOODS: ++goods; break;
    case CONTADOR_MISSES: ++misses; break;
    case SIN_CONTADOR: break;
    }
    if (j.alarga_racha)
        racha_mayor = std::max(racha_mayor, ++racha);
    else
        racha = 0;
    if (j.energia > 0 && energia < j.tope)
        energia += j.energia;
    if (j.energia < 0)
        energia = std::max(energia + j.energia, j.piso);
}

void barra::sostener(int energia_ganada, int tenidas)
{
    colas_tenidas = tenidas;
    if (energia_ganada > 0 && energia < JUICIOS[FILA_COOL].tope)
        energia = std::min(JUICIOS[FILA_COOL].tope, energia + energia_ganada);
}

int barra::precision() const
{
    if (notas <= 0)
        return -1;
    // In halves of a note, so the division is whole: rounded down, so 99.96 % is not 100.0 %.
    return int((2LL * cools + goods) * PRECISION_MAXIMA / (2LL * notas));
}

void barra::registrar(int indice, bool con_musica)
{
    mejor = mejor_precision(indice);
    const int lograda = con_musica ? precision() : -1;
    nuevo_mejor = lograda >= 0 && registrar_precision(indice, lograda);
}

void barra::dibujar()
{
    textprintf_ex(buffer, font, x + 17, y - 20, makecol(255, 255, 255), -1, "Performance");
    draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_MARCO].dat), x, y);
    BITMAP *unidad = static_cast<BITMAP *>(graficos[BARRA_UNIDAD].dat);
    // Integer division: no unit below 4 points, none at all when negative.
    const int unidades = energia / ENERGIA_POR_UNIDAD;
    for (int i = 0; i < unidades; ++i)
        draw_sprite(buffer, unidad, x + ANCHO_UNIDAD * i + 1, y + 1);
    if (energia <= 0)
        gameover = true;
}

void barra::show_ranking()
{
    const int negro = makecol(0, 0, 0);
    auto confirmada = [] { return accionado(ESCAPE) || accionado(ACEPTAR); };
    leer_mandos();
    // The keys are read right after each frame is shown; then the pass rests.
    for (bool hecho = confirmada(); !hecho;) {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_RESULTADOS].dat), 132, 0);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y, negro, -1, "Cools : %d",
                             cools);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y + RENGLON, negro, -1,
                             "Goods : %d", goods);
        textprintf_centre_ex(buffer, font, RESULTADOS_X, RESULTADOS_Y + 2 * RENGLON, negro, -1,
                             "Misses: %d", misses);
        dibujar_cierre_de_resultados(*this);
        dibujar_secciones_en_resultados(secciones);
        presentar();
        hecho = confirmada();
        if (oferta_pulsada())
            tomar_oferta(*this);
        if (!hecho)
            esperar_pasada();
    }
    // The confirming key must be released, or the menu would take it too.
    for (leer_mandos(); sostenido(ACEPTAR) || sostenido(ESCAPE);)
        esperar_pasada();
}

void barra::game_over()
{
    esperar_soltar(ACEPTAR);
    parar_midi();
    auto dibujar_game_over = [this] {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_GAME_OVER].dat), 120, 100);
        dibujar_cierre_de_game_over(*this);
        presentar();
    };
    dibujar_game_over();
    gameover = false;
    // Drawn again only when the offer is taken.
    for (leer_mandos(); !accionado(ACEPTAR); esperar_pasada())
        if (oferta_pulsada() && tomar_oferta(*this))
            dibujar_game_over();
    esperar_soltar(ACEPTAR);
}
