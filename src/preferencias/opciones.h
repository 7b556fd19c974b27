// The player's options of play, kept in the preferences file (preferencias.h)
// and set on the options screen below its four classic entries:
//
//   [options]
//   no_fail = 1          the gauge may run dry without a game over
//   scroll_speed = 2.0   notes rise this many times faster, 1.0 to 3.0
//   offset_per_song = 1  the results' offer moves the song's own offset
//   [offset]
//   <song key> = -20     ms added to the player's offset for that song
//
// With none of them the game plays as it always did. A value the game
// cannot use (out of range, not a number) is said once on stderr and read
// as the default.
#pragma once

#include <string>

// Scroll speed in tenths: 10 is the classic 3 pixels a step.
constexpr int CAIDA_NORMAL = 10;
constexpr int CAIDA_MINIMA = 10;
constexpr int CAIDA_MAXIMA = 30;

bool sin_fallar();
bool guardar_sin_fallar(bool si);

int velocidad_de_caida();  // tenths, CAIDA_MINIMA..CAIDA_MAXIMA
bool guardar_velocidad_de_caida(int decimas);
// "2.0x" for 20.
std::string escribir_caida(int decimas);

bool desfase_por_cancion();
bool guardar_desfase_por_cancion(bool si);

// The offset of the song of that entry, within the player's bounds
// (desfase.h); 0 when it has none.
int desfase_de_cancion(const std::string &clave);
bool guardar_desfase_de_cancion(const std::string &clave, int ms);
