// The player's own offset: milliseconds added to the delay the clock allows
// between the MIDI player and the heard sound, for what no program can know
// (a sound server, Bluetooth, a television's processing). Kept in the
// preferences file, tres-trastes.cfg; set on the calibration screen.
#pragma once

constexpr int DESFASE_MINIMO = -300;
constexpr int DESFASE_MAXIMO = 300;

// The stored offset, 0 when there is none or it is out of range.
int desfase_del_jugador();
bool guardar_desfase(int ms);

// The delay the clock of a song is given: the sound path's own, salida ms
// (retraso_de_salida, salida.h), plus the player's offset; 0 when there is
// no digital sound (salida 0), since nothing is heard.
int retraso_oido(int salida);
