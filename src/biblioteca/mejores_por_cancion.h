// The player's bests (preferencias/mejores.h) by song index: each song of
// the library keeps its best under its key.
#pragma once

// The best of song indice, or SIN_MEJOR, as for one that is no song.
int mejor_precision(int indice);

// Stores precision as song indice's best when it beats the one kept (or
// there was none); true when it did. Nothing is stored for an index that is
// no song.
bool registrar_precision(int indice, int precision);
