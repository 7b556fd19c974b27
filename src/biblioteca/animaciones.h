// The background animations of a song of one's own: chosen from the game's 28
// by the music's tempo, so that a song shows the same ones on every start,
// each one changing to the next every few bars.
#pragma once

#include <vector>

#include "canciones.h"
#include "juego/video.h"

constexpr int PULSOS_POR_ANIMACION = 32;  // beats each animation shows: eight bars of four

// The cues of a song of segundos at tempo beats per minute (120 when unknown).
std::vector<senal_video> senales_por_tempo(double tempo, double segundos);
