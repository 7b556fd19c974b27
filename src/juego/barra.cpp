// The performance bar (barra.h): the score and the gauge; the screens that
// end a song are fin_de_cancion.cpp's.
#include "juego/barra.h"

#include <algorithm>

#include "biblioteca/mejores_por_cancion.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "preferencias/mejores.h"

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
    // Played without failing, a dry gauge fills again from empty.
    if (sin_fallar)
        energia = std::max(energia, 0);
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
    if (energia <= 0 && !sin_fallar)
        gameover = true;
}
