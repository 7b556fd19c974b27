// Pausing a song: the music and the clock stop, the last frame stays on the
// screen with the pause words over it, and the song goes on from the very
// tick it stood at, or is left as Escape leaves it.
#pragma once

#include <allegro.h>

class tiempo;

// The game's own words, drawn over the paused frame on a panel, in the
// game's lettering.
constexpr const char *TEXTO_PAUSA = "Paused \u2014 P to go on, R to start again, Escape to leave";
// Under the panel, smaller: a practice from here (practica.h, tramo.h).
constexpr const char *TEXTO_PRACTICA_EN_PAUSA = "F6: practise from this section";

// The pause control is held: P or the Pause key unless the player bound
// others, or a controller's Start. The one place the play loop reads it.
bool tecla_pausa();

// Answers of pausar.
enum { PAUSA_SEGUIR, PAUSA_SALIR, PAUSA_OTRA_VEZ, PAUSA_PRACTICA };

// Pauses the song whose clock is tiempo, over the frame last composed in
// buffer, until the pause key has been released and pressed again
// (PAUSA_SEGUIR, the clock and music running again), Escape is pressed
// (PAUSA_SALIR, both left stopped) or the restart key is pressed
// (PAUSA_OTRA_VEZ, both left stopped for the song to start again), or F6
// (PAUSA_PRACTICA, the same, for a practice from the section being played).
int pausar(tiempo &tiempo);
