// The watch of a whole song (mirada.h).
#include "mirada.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include "comun/segundos.h"
#include "juego/barra.h"
#include "juego/partida.h"

namespace mirada {

int cools = 0, goods = 0, misses = 0;
int pasadas = 0;
std::string fallados;

namespace {

std::chrono::seconds limite{0};
reloj_de_pared::time_point inicio;

}  // namespace

void empezar(std::chrono::seconds limite_)
{
    limite = limite_;
    inicio = reloj_de_pared::now();
}

void mirar_y_descansar(const tablero &tablero, const barra &barra, int resultado)
{
    cools = barra.cools;
    goods = barra.goods;
    // The misses' ticks are read again only when one more was missed.
    if (barra.misses != misses) {
        fallados.clear();
        for (const golpe_medido &g : barra.golpes)
            if (g.fallo)
                fallados += std::to_string(g.cuadro) + " ";
    }
    misses = barra.misses;
    ++pasadas;
    if (reloj_de_pared::now() - inicio > limite && !key[KEY_ESC]) {
        ADD_FAILURE() << "the song did not end within " << limite.count() << " s";
        key[KEY_ESC] = 1;
    }
    descansar(tablero, barra, resultado);
}

}  // namespace mirada
