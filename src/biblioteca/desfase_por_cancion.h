// The offsets of songs by song index (preferencias/opciones.h keeps them by
// key): the key a song's offset is kept under, and the delay its clock is
// given.
#pragma once

#include <string>

// The entry of song indice's offset under [offset]: its key (biblioteca.h),
// for a five-fret song without its difficulty; "" when there is no song.
std::string clave_de_desfase(int indice);

// The delay a song's clock is given: the sound path's (salida, in ms), the
// player's offset and the song's; 0 when there is no digital sound, as
// retraso_oido.
int retraso_de_cancion(int indice, int salida);
