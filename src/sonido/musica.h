// Every tune the game plays goes through here.
#pragma once

#include <allegro.h>

// Plays musica as play_midi does (bucle nonzero: over and over). The
// library's software synthesiser loads the instruments a tune needs on each
// play_midi and leaves the instrument file open each time: a file descriptor
// per song, per options screen and per bonus screen, until the game could
// open no more. So the first tune loads the whole instrument set, once, and
// play_midi loads nothing after it.
int tocar_midi(MIDI *musica, int bucle);
