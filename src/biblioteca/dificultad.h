// The difficulty five-fret songs are played at: one choice for all of them,
// made on the song list and kept in the preferences file as
// `difficulty = easy|medium|hard|expert` under [library]. A song that does
// not chart the chosen difficulty plays the nearest easier one it charts,
// else the nearest harder. A song of one chart has no difficulties to choose.
#pragma once

#include <string>

#include "biblioteca/cancion.h"

// The difficulties by number, 0 Easy .. 3 Expert (NOMBRES_DE_NIVEL), as the
// preferences file and the keys of bests write them: "easy".
std::string nombre_de_dificultad(int dificultad);

// Reads the choice from the preferences file: Easy when there is none, or
// when it names none of the four.
int leer_dificultad();
// The choice in force: the one read last, or made since.
int dificultad_elegida();

// The index in s.niveles of the difficulty played for that choice; -1 for a
// song of one chart.
int nivel_para(const cancion &s, int dificultad);

// Makes s's chart, notes, notes a second, length and best key those of the
// difficulty it plays for that choice. Nothing for a song of one chart.
void aplicar_dificultad(cancion &s, int dificultad);

// The player's choice: applied to every song of the library, and stored in
// the preferences file when it changed.
void elegir_dificultad(int dificultad);

// The difficulties s charts with the one played in brackets: "Easy [Medium] Hard".
std::string dificultades_marcadas(const cancion &s);
