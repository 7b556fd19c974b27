// The play loop of one song: the game itself, from the first beat of the
// music to the results screen, the game-over screen or Escape.
#pragma once

class tiempo;
class tablero;
class barra;

// Plays song indice (0, 1 or 2) and returns when the song is over, the
// screen still showing whatever its last screen drew. The restart key on
// the pause, results or game-over screen plays it again first, from its
// start, at the same difficulty.
void play_song(int indice);

// The board's share of a logic step, as the play loop and the chart
// validator both run it: the frets and strum from the controls (mandos.h),
// the notes' motion, and the judgement of a strum that is armed (the strum
// was up since the last judged one). Returns the judgement code of the step.
int paso_del_tablero(tablero &tablero, bool &armado);

// The same step with the frets held (a lane mask) and the strum given, for
// a scripted hand: a HOPO is also played by a new fret press alone.
int paso_con_trastes(tablero &tablero, int botones, bool rasgueo, bool &armado);

// One logic step: frets, strum, board, judgement, scoring, misses, cues and
// the beat light. armado (the strum was up since the last judged strum) and
// resultado (the judgement code of this step) are the loop's own state.
void paso_logico(tiempo &tiempo, tablero &tablero, barra &barra, bool &armado, int &resultado);

// One drawn frame: board, video, flash, gauge and tick counter, presented.
void dibujar_fotograma(tablero &tablero, barra &barra, int resultado);

// What the loop does on a pass where the clock answers PASO_ESPERA, with the
// song's board, bar and latest judgement code. The game rests for a moment
// so the idle spin leaves the processor to others; a replay test puts its
// own function here and advances the clock, the music and the keys itself.
using espera_de_juego = void (*)(const tablero &tablero, const barra &barra, int resultado);
extern espera_de_juego en_espera;

// The game's own en_espera: sleeps a fraction of one tick.
void descansar(const tablero &tablero, const barra &barra, int resultado);
