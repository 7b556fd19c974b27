// The picture of every strike of a song (golpes.h), drawn beside the
// results and the game over.
#pragma once

#include <allegro.h>

#include <vector>

#include "juego/golpes.h"

// The picture: time across (the song's first tick to its last, duracion),
// the error up (late) and down (early) within GOLPES_MS_MAXIMO, the COOL
// and GOOD bands, each strike a point, each miss a mark on the lower edge,
// and a small histogram of the errors at its right. The box is x, y, ancho,
// alto on destino.
void dibujar_golpes(BITMAP *destino,
                    const std::vector<golpe_medido> &golpes,
                    int duracion,
                    int x,
                    int y,
                    int ancho,
                    int alto);

// Where dibujar_golpes puts a strike, for whoever checks the picture.
int x_del_golpe(int cuadro, int duracion, int x, int ancho);
int y_del_golpe(int ms, int y, int alto);
