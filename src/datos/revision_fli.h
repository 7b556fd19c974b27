// The check of every animation the game hands the library. Allegro's FLI
// player trusts a frame's size: a frame claiming 2 GB makes it read into a
// null buffer, a frame running past the end of an animation in memory makes
// it read past it, and a chunk's padding past its frame makes it take bytes
// beyond the frame for the next chunk. So each animation is walked frame by
// frame and chunk by chunk, as the player walks it, before it is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The most bytes an animation file may hold, and the largest frame the
// game opens, in pixels each way; the game's own are 360 x 300.
constexpr size_t FLI_BYTES_MAXIMO = 64u << 20;
constexpr int FLI_LADO_MAXIMO = 1024;

// An FLI or FLC animation as the library's player reads it. Empty when the
// player stays within it; otherwise a sentence saying what is wrong and
// where (frames count from 1).
std::string revisar_fli(const uint8_t *bytes, size_t largo);

// Opens the animation for the library's player (open_memory_fli) once the
// file has been read and checked; the bytes stay with the player until the
// next opening. FLI_ERROR, as for a missing file, when it is missing or
// refused, and the reason of a refusal is said on stderr, once a file.
int abrir_fli(const char *ruta);

// Starts reading and walking the animation at ruta on a thread of its own,
// so that the abrir_fli that comes for it (a cue's, seconds later) reads
// no file and walks nothing: it takes what was read, waiting for the rest
// if it comes early. One is prepared at a time; another replaces it.
void preparar_fli(const char *ruta);

// Closes the animation and lets its bytes go, and a prepared one's, so that
// a song over holds no animation of its own.
void cerrar_fli();
