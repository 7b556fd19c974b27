// Where a practice starts, chosen on the song list beside its speed (F5):
// F6 steps through the song's sections and back to its start, F7 loops the
// chosen section (a MIDI song's; a song of its own recordings starts there
// and plays on). Both keep for the whole run, as the speed does; a song with
// fewer sections than the number chosen starts at its start.
#pragma once

#include <string>
#include <vector>

#include "datos/notas_chart.h"
#include "juego/tramo.h"

// The section chosen, in the order of their ticks; -1: the song's start.
extern int seccion_de_practica;
extern bool vuelta_de_practica;

// F6 and F7 on the song list, with song indice under the cursor. True when
// either was pressed.
bool cambiar_desde(int indice);

// Song indice's sections as its chart has them, read once per song.
const std::vector<seccion_chart> &secciones_de_cancion(int indice);

// The stretch song indice is practised on from the song list.
tramo tramo_elegido(int indice);

// Song indice is to be practised: slower, or from a section.
bool practica_elegida(int indice);

// The start point's words on the practice line, for the song last given to
// cambiar_desde: "" while its start is chosen and nothing loops.
std::string linea_de_desde();
