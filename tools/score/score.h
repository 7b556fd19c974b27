// The score compiler: turns the game's compact text scores (see
// assets/music/README.md) into type-1 Standard MIDI Files.
#ifndef SCORE_H
#define SCORE_H

#include <cstdint>
#include <string>
#include <vector>

const int SCORE_STEPS_PER_BAR = 16;  // every score is in 4/4

// How a score's tempo is written: MIDI ticks and microseconds per quarter
// note. The library's MIDI player counts a file tick as a whole number of
// its timer's units, and the game's clock counts its ticks by the same
// timer: at a tempo whose beat is a whole number of the clock's ticks, the
// two are chosen so that the player plays each beat in exactly that many of
// them, and the music never drifts from the clock. Any other tempo is
// written as 480 ticks and its nominal microseconds.
struct ScoreTiming {
    int division;
    uint32_t microseconds;
    int step() const { return division / 4; }  // a sixteenth, the score's smallest step
};
ScoreTiming score_timing(int bpm);

// Compiles the text of one score. On success fills `smf` with the bytes of
// the MIDI file and returns true; otherwise returns false and puts
// "line N: what is wrong" in `error`.
bool compile_score(const std::string &text, std::vector<uint8_t> &smf, std::string &error);

#endif
