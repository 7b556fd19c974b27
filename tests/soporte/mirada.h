// What a test that plays a whole song through the real loop sees of it:
// the play loop's rest (en_espera, partida.h) replaced by a look at the bar
// on every idle pass, and Escape pressed, with a failure, when the song runs
// past its limit, so that a song that never ends fails instead of waiting
// for CTest's own limit.
#pragma once

#include <chrono>
#include <string>

class tablero;
class barra;

namespace mirada {

// What the bar held at the last idle pass.
extern int cools, goods, misses;
extern int pasadas;            // idle passes seen
extern std::string fallados;  // the due ticks of the notes missed, each with a space after

// Starts the watch of a song that must end within limite.
void empezar(std::chrono::seconds limite);

// The play loop's en_espera while watched: a look, then the game's own rest.
void mirar_y_descansar(const tablero &tablero, const barra &barra, int resultado);

}  // namespace mirada
