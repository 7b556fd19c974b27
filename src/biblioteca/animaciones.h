// The background animations of a song of one's own: chosen from the game's 28
// by the music's tempo, so that a song shows the same ones on every start,
// each one changing to the next every eight bars, or at a five-fret song's
// sections.
#pragma once

#include <vector>

#include "datos/tabla_de_canciones.h"

constexpr int PULSOS_POR_ANIMACION = 32;         // beats each animation shows: eight bars of four
constexpr int PULSOS_MINIMOS_POR_ANIMACION = 16;  // between two sections' animations

// The cues of a song of segundos at tempo beats per minute (120 when unknown).
std::vector<senal_video> senales_por_tempo(double tempo, double segundos);

// The cues of a song whose tempo map gives the tick each beat is heard (a
// five-fret song's, guitarra.h): a new animation at the start of each of
// its sections (the ticks cuadros_de_seccion, in order), none closer than
// PULSOS_MINIMOS_POR_ANIMACION beats to the one before; with no sections,
// one every PULSOS_POR_ANIMACION beats, on the beat, however the tempo moves.
std::vector<senal_video> senales_por_beats(const std::vector<int> &cuadros_de_beat,
                                           const std::vector<int> &cuadros_de_seccion);
