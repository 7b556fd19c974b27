// The board's tails, hammer-ons and pull-offs (tablero.h): a chart's annex
// read after its notes, tails held and let go, HOPOs played by fretting
// alone, and their drawing. A chart without an annex has none of them, and
// nothing here changes how its notes are judged.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "datos/anexo_chart.h"
#include "datos/datafiles_del_juego.h"
#include "comun/globales.h"
#include "juego/tablero.h"
#include "reloj/tiempo.h"

namespace {

// A strum this soon after a HOPO's fret press went along with it: a hand
// used to strumming every note strums the HOPO too, some 80 ms behind at
// most; the rest is the keyboard's and the steps' jitter.
constexpr double PERDON_DE_RASGUEO_S = 0.100;
// Pixels of a tail's width, and how much of its colour a tail let go keeps.
constexpr int COLA_ANCHO = 6;
constexpr int COLA_APAGADA_DE = 3;
// A HOPO's gem, in hundredths of the lane's gem.
constexpr int HOPO_ESCALA = 70;

// The tail is its gem's own colour: the most saturated of a few points
// across the gem, so a letter or a highlight on it is not taken.
int color_de_gema(const BITMAP *gema)
{
    BITMAP *g = const_cast<BITMAP *>(gema);
    int mejor = getpixel(g, g->w / 2, g->h / 2), saturacion = -1;
    for (const int quinto : {1, 2, 3, 4})
        for (const bool en_x : {true, false}) {
            const int c = en_x ? getpixel(g, g->w * quinto / 5, g->h / 2)
                               : getpixel(g, g->w / 2, g->h * quinto / 5);
            if (c == bitmap_mask_color(g))
                continue;
            const int s =
                std::max({getr(c), getg(c), getb(c)}) - std::min({getr(c), getg(c), getb(c)});
            if (s > saturacion)
                mejor = c, saturacion = s;
        }
    return mejor;
}

double momento_o_cuadro(double momento)
{
    return momento >= 0 ? momento : double(cuadro_actual) / TICKS_POR_SEGUNDO;
}

}  // namespace

void tablero::cargar_anexo()
{
    // Whatever follows the notes, read in one go; the board takes an annex
    // that reads whole and ignores anything else, as it always did.
    std::vector<uint8_t> resto(ANEXO_BYTES_MAXIMO + 1);
    const long leidos = pack_fread(resto.data(), long(resto.size()), archivo);
    if (leidos <= 0)
        return;
    std::vector<nota_chart> anexo;
    anexo.reserve(notas.size());
    for (const golpe &g : notas)
        anexo.push_back({g.trastes, g.cuadro_inicio, g.cuadro_golpe});
    std::string error;
    if (!leer_anexo(resto.data(), size_t(leidos), anexo, secciones, error))
        return;
    for (size_t i = 0; i < notas.size(); ++i) {
        golpe &g = notas[i];
        g.largo = anexo[i].largo;
        g.cola = anexo[i].cola;
        g.marcas = anexo[i].marcas;
        g.holgura = anexo[i].holgura;
        marcadas += g.marcas != 0;
        if (g.largo > 0 && g.cola) {
            g.estado_cola = COLA_ESPERA;
            ++colas;
        }
    }
}

int tablero::trastes_de_colas() const
{
    if (!colas)
        return 0;
    // A tail just held to its end still excuses its frets for a GOOD's
    // window: a hand does not lift them on the very tick.
    int trastes = 0;
    for (const golpe &nota : notas)
        if (nota.estado_cola == COLA_SOSTENIDA ||
            (nota.estado_cola == COLA_TENIDA &&
             cuadro_actual - (nota.cuadro_golpe + nota.largo) <= GOOD_VENTANA))
            trastes |= nota.cola;
    return trastes;
}

void tablero::procesar_colas()
{
    cola_soltada = false;
    if (!colas)
        return;
    // A held beat is worth what a COOL gives, spread over the beat's steps;
    // holgura is a quarter of the beat where the tail lies (less in a tail
    // of under half a beat, which then earns a little sooner; one that
    // forgives nothing, two ticks long, earns nothing).
    for (golpe &nota : notas) {
        switch (nota.estado_cola) {
        case COLA_ESPERA:
            if (nota.suerte == NOTA_FALLADA)
                nota.estado_cola = COLA_SOLTADA;
            break;
        case COLA_SOSTENIDA: {
            nota.y -= PIXELES_POR_PASO;
            const int fin = nota.cuadro_golpe + nota.largo;
            if (cuadro_actual >= fin) {
                nota.estado_cola = COLA_TENIDA;
                ++colas_tenidas;
            } else if ((estado & nota.cola) != nota.cola) {
                const bool a_tiempo = cuadro_actual >= fin - nota.holgura;
                nota.estado_cola = a_tiempo ? COLA_TENIDA : COLA_SOLTADA;
                colas_tenidas += a_tiempo;
                cola_soltada = cola_soltada || !a_tiempo;
            } else if (++nota.pasos_tenidos % std::max(1, 4 * nota.holgura) == 0 && nota.holgura) {
                energia_de_colas += JUICIOS[FILA_COOL].energia;
            }
            break;
        }
        case COLA_SOLTADA: nota.y -= PIXELES_POR_PASO; break;
        default: break;
        }
    }
}

int tablero::golpeo_por_traste(int nuevos)
{
    const int sostenidos = trastes_de_colas();
    for (size_t i = 0; i < notas.size(); ++i) {
        golpe &nota = notas[i];
        if (!nota.activo || !(nota.marcas & (MARCA_HOPO | MARCA_TAP)) || !(nuevos & nota.trastes))
            continue;
        // A hammer-on follows a struck note; a tap needs none.
        if (!(nota.marcas & MARCA_TAP) && (i == 0 || notas[i - 1].suerte != NOTA_GOLPEADA))
            continue;
        if (const int codigo = juzgar(nota, sostenidos)) {
            momento_hopo = momento_o_cuadro(momento_traste);
            return codigo;
        }
    }
    return GOLPE_NINGUNO;
}

bool tablero::rasgueo_perdonado() const
{
    return momento_o_cuadro(momento_rasgueo) - momento_hopo <= PERDON_DE_RASGUEO_S;
}

void tablero::dibujar_colas()
{
    // Each lane's rows are marked first, then drawn run by run: tails of a
    // full board overlap many times over, and drawing each whole would cost
    // more than the rest of the frame.
    enum : uint8_t { NADA, APAGADA, VIVA };
    std::vector<uint8_t> filas[3];
    for (std::vector<uint8_t> &f : filas)
        f.assign(size_t(buffer->h), NADA);
    bool alguna = false;
    for (const golpe &nota : notas) {
        const bool viva = nota.estado_cola == COLA_SOSTENIDA || nota.estado_cola == COLA_SOLTADA ||
                          (nota.estado_cola == COLA_ESPERA && nota.activo);
        if (!viva)
            continue;
        for (int carril = 0; carril < 3; ++carril) {
            if (!(nota.cola & (1 << carril)))
                continue;
            const int mitad = static_cast<BITMAP *>(graficos[SPRITE_DE_CARRIL[carril]].dat)->h / 2;
            int arriba = y_dibujada(nota.y) + mitad;
            if (nota.estado_cola == COLA_SOSTENIDA)
                arriba = std::max(arriba, y_objetivo + mitad);
            arriba = std::max(arriba, 0);
            const int abajo =
                std::min(buffer->h - 1, y_dibujada(nota.y) + mitad +
                                        nota.largo * PIXELES_POR_PASO * caida / 10);
            const uint8_t marca = nota.estado_cola == COLA_SOLTADA ? APAGADA : VIVA;
            for (int fila = arriba; fila <= abajo; ++fila)
                filas[carril][size_t(fila)] = std::max(filas[carril][size_t(fila)], marca);
            alguna = alguna || arriba <= abajo;
        }
    }
    if (!alguna)
        return;
    for (int carril = 0; carril < 3; ++carril) {
        const BITMAP *gema = static_cast<BITMAP *>(graficos[SPRITE_DE_CARRIL[carril]].dat);
        const int c = color_de_gema(gema);
        const int colores[3] = {0,
                                makecol(getr(c) / COLA_APAGADA_DE, getg(c) / COLA_APAGADA_DE,
                                        getb(c) / COLA_APAGADA_DE),
                                c};
        const int centro = x + COLUMNA_DE_CARRIL[carril] + gema->w / 2;
        const std::vector<uint8_t> &f = filas[carril];
        for (int desde = 0; desde < buffer->h;) {
            int hasta = desde;
            while (hasta + 1 < buffer->h && f[size_t(hasta + 1)] == f[size_t(desde)])
                ++hasta;
            if (f[size_t(desde)] != NADA)
                rectfill(buffer, centro - COLA_ANCHO / 2, desde, centro + COLA_ANCHO / 2 - 1, hasta,
                         colores[f[size_t(desde)]]);
            desde = hasta + 1;
        }
    }
}

void tablero::dibujar_marca(const golpe &nota, int carril, int columna)
{
    // A HOPO's gem is drawn smaller and ringed in white, a tap's ringed in
    // gold: the lane's gem still, its size and edge say how it is played.
    BITMAP *gema = static_cast<BITMAP *>(graficos[SPRITE_DE_CARRIL[carril]].dat);
    const int ancho = gema->w * HOPO_ESCALA / 100, alto = gema->h * HOPO_ESCALA / 100;
    const int cx = x + columna + gema->w / 2, cy = y_dibujada(nota.y) + gema->h / 2;
    stretch_sprite(buffer, gema, cx - ancho / 2, cy - alto / 2, ancho, alto);
    const int color = (nota.marcas & MARCA_TAP) ? makecol(255, 201, 60) : makecol(255, 255, 255);
    const int radio = std::min(ancho, alto) / 2 + 1;
    circle(buffer, cx, cy, radio, color);
    circle(buffer, cx, cy, radio + 1, color);
}
