// The score compiler: turns the game's compact text scores (see
// assets/music/README.md) into type-1 Standard MIDI Files.
#ifndef SCORE_H
#define SCORE_H

#include <cstdint>
#include <string>
#include <vector>

// MIDI ticks per quarter note written into every file; a sixteenth note,
// the score's smallest step, is a quarter of it.
const int SCORE_DIVISION = 480;
const int SCORE_STEP = SCORE_DIVISION / 4;
const int SCORE_STEPS_PER_BAR = 16;  // every score is in 4/4

// Compiles the text of one score. On success fills `smf` with the bytes of
// the MIDI file and returns true; otherwise returns false and puts
// "line N: what is wrong" in `error`.
bool compile_score(const std::string &text, std::vector<uint8_t> &smf, std::string &error);

#endif
