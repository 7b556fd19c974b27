// The performance bar (barra.h).
#include "barra.h"

#include "datafiles.h"
#include "globals.h"
#include "teclas.h"

// The datafile stays loaded for the bar's whole life and is freed by the destructor, so the
// sprites that dibujar, show_ranking and game_over index are valid only while this bar exists.
barra::barra() : graficos(cargar_datafile(DATAFILE_BARRA)) {}

barra::~barra() { unload_datafile(graficos); }

void barra::cool()
{
    // Energy rises only while it is below ENERGIA_MAXIMA and is not clamped afterwards, so one
    // COOL can carry it past the maximum by up to ENERGIA_COOL.
    ++cools;
    if (energia < ENERGIA_MAXIMA)
        energia += ENERGIA_COOL;
}

void barra::good() { ++goods; }

void barra::miss()
{
    ++misses;
    // A miss floors energy at 0, but wrong has no floor, so energy can go negative after a wrong
    // strum.
    energia -= ENERGIA_MISS;
    if (energia < 0)
        energia = 0;
}

void barra::wrong() { energia -= ENERGIA_WRONG; }

void barra::dibujar()
{
    textprintf_ex(buffer, font, x + 17, y - 20, makecol(255, 255, 255), -1, "Performance");
    draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_MARCO].dat), x, y);
    BITMAP *unidad = static_cast<BITMAP *>(graficos[BARRA_UNIDAD].dat);
    // Integer division: no unit below 4 points, none at all when negative.
    const int unidades = energia / ENERGIA_POR_UNIDAD;
    for (int i = 0; i < unidades; ++i)
        draw_sprite(buffer, unidad, x + ANCHO_UNIDAD * i + 1, y + 1);
    // Game over is raised here, when a frame is drawn, not when the energy falls: the global flag
    // follows the last drawn frame.
    if (energia <= 0)
        gameover = true;
}

void barra::show_ranking()
{
    const int negro = makecol(0, 0, 0);
    while (!pulsada(KEY_ESC) && !pulsada(KEY_ENTER)) {
        clear_to_color(buffer, 0);
        draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_RESULTADOS].dat), 132, 0);
        textprintf_centre_ex(buffer, font, 320, 100, negro, -1, "Cools : %d", cools);
        textprintf_centre_ex(buffer, font, 320, 130, negro, -1, "Goods : %d", goods);
        textprintf_centre_ex(buffer, font, 320, 160, negro, -1, "Misses: %d", misses);
        presentar();
        esperar_pasada();
    }
    // The confirming key must be released, or the menu would take it too.
    while (key[KEY_ENTER] || key[KEY_ESC])
        esperar_pasada();
}

void barra::game_over()
{
    // Enter is first waited up, so a key still held from play does not dismiss the picture at
    // once; gameover is cleared before the wait, and the final release keeps the menu from taking
    // the same press.
    esperar_soltar(KEY_ENTER);
    stop_midi();
    clear_to_color(buffer, 0);
    draw_sprite(buffer, static_cast<BITMAP *>(graficos[BARRA_GAME_OVER].dat), 120, 100);
    presentar();
    gameover = false;
    esperar_pulsar(KEY_ENTER);
    esperar_soltar(KEY_ENTER);
}
