// Practising a song at a slower speed: chosen on the song list (F5,
// 100 % down to 50 % in steps of 10, then round again), a MIDI song's tune
// has its tempo scaled for the player and the clock ticks as much slower; a
// song of its own recordings has them slowed with their pitch kept
// (sonido/estirador.h) and the clock follows the slowed stream. So the
// notes, the judgement windows (in ticks, so in milliseconds of the song),
// the cues and the beat light all follow the slowed music. A practice never
// sets a best, never counts as a play and offers no offset; the results
// say its speed.
#pragma once

#include <string>

#include <allegro.h>

constexpr int PRACTICA_PLENA = 100;  // percent: no practice
constexpr int PRACTICA_MINIMA = 50;
constexpr int PASO_DE_PRACTICA = 10;

// The speed chosen on the song list, in percent; kept for the whole run.
extern int velocidad_de_practica;

// F5 on the song list: the next slower speed. True when pressed.
bool cambiar_practica();

// The speed song indice is played at: the chosen one; PRACTICA_PLENA for
// no song.
int velocidad_de_cancion(int indice);

// The line under the search line while a speed below 100 % is chosen.
void dibujar_practica();
// Its words; "" at full speed.
std::string linea_de_practica();

class barra;
// The results' line under a practice's speed: its section and, for a loop,
// its passes ("from the start", "from Chorus", "Chorus, 3 passes").
std::string linea_de_tramo(const barra &barra);

// The tune's tempo events made 100 / porcentaje times longer, and a tempo
// event put at its start when it has none there (the 120 beats a minute
// of a tune without one, scaled). False, with the tune as it was, when a
// track cannot be read through.
bool escalar_tempo(MIDI *musica, int porcentaje);
