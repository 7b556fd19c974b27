// The player's best accuracy on each song, kept in the preferences file
// (preferencias.h) under [mejores], one entry per song named after its
// key, as the caller gives it (the song library's, biblioteca.h): "<key> =
// 875". Only a song played to its end sets a best.
#pragma once

#include <string>

// Accuracies are in tenths of a percent, 0 to 1000: what the results screen
// and the song list show, so a best is beaten exactly when it reads higher.
constexpr int PRECISION_MAXIMA = 1000;
constexpr int SIN_MEJOR = -1;  // the song was never played to its end

// The best of the song of that key, or SIN_MEJOR. Read from the file once,
// then kept: the song list asks on every pass.
int mejor_precision(const std::string &clave);

// Stores precision as the best of the song of that key when it beats the one
// kept (or there was none); true when it did.
bool registrar_precision(const std::string &clave, int precision);

// Forgets what was read, so the next question reads the file again.
void olvidar_mejores();

// "87.5%" for 875.
void escribir_precision(char (&texto)[16], int precision);
