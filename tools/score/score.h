// The score compiler: turns the game's compact text scores (see
// assets/music/README.md) into type-1 Standard MIDI Files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const int SEMICORCHEAS_POR_COMPAS = 16;  // every score is in 4/4

// How a score's tempo is written: MIDI ticks and microseconds per quarter
// note. The library's MIDI player counts a file tick as a whole number of
// its timer's units, and the game's clock counts its ticks by the same
// timer: at a tempo whose beat is a whole number of the clock's ticks, the
// two are chosen so that the player plays each beat in exactly that many of
// them, and the music never drifts from the clock. Any other tempo is
// written as 480 ticks and its nominal microseconds.
struct medida_de_tempo {
    int division;
    uint32_t microsegundos;
    int semicorchea() const { return division / 4; }  // a sixteenth, the score's smallest step
};
medida_de_tempo medir_tempo(int bpm);

// Compiles the text of one score. On success fills `smf` with the bytes of
// the MIDI file and returns true; otherwise returns false and puts
// "line N: what is wrong" in `error`.
bool compilar_partitura(const std::string &texto, std::vector<uint8_t> &smf, std::string &error);
