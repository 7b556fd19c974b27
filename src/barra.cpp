// The performance bar (barra.h).
#include "barra.h"

#include <algorithm>

#include "datafiles.h"
#include "globals.h"
#include "teclas.h"

barra::barra() : graficos(cargar_datafile(DATAFILE_BARRA)) {}

barra::~barra() { unload_datafile(graficos); }

void barra::cool() { anotar(JUICIOS[JUICIO_COOL]); }
void barra::good() { anotar(JUICIOS[JUICIO_GOOD]); }
void barra::miss() { anotar(JUICIOS[JUICIO_MISS]); }
void barra::wrong() { anotar(JUICIOS[JUICIO_WRONG]); }

void barra::anotar(const juicio &j)
{
    switch (j.cuenta) {
    case CONTADOR_COOLS: ++cools; break;
    case CONTADOR_GOODS: ++goods; break;
    case CONTADOR_MISSES: ++misses; break;
    case SIN_CONTADOR: break;
    }
    if (j.energia > 0 && energia < j.tope)
        energia += j.energia;
    if (j.energia < 0)
        energia = std::max(energia + j.energia, j.piso);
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
    while (!key[KEY_ESC] && !key[KEY_ENTER]) {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_RESULTADOS].dat), 132, 0);
        textprintf_centre_ex(buffer, font, 320, 100, negro, -1, "Cools : %d", cools);
        textprintf_centre_ex(buffer, font, 320, 130, negro, -1, "Goods : %d", goods);
        textprintf_centre_ex(buffer, font, 320, 160, negro, -1, "Misses: %d", misses);
        presentar();
    }
    // The confirming key must be released, or the menu would take it too.
    while (key[KEY_ENTER] || key[KEY_ESC])
        rest(1);
}

void barra::game_over()
{
    esperar_soltar(KEY_ENTER);
    stop_midi();
    clear_to_color(buffer, 0);
    draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_GAME_OVER].dat), 120, 100);
    presentar();
    gameover = false;
    esperar_pulsar(KEY_ENTER);
    esperar_soltar(KEY_ENTER);
}
