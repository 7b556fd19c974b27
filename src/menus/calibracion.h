// The calibration screen, opened with C on the options screen: the
// metronome clicks, the player strikes the strum key on each click, and the
// screen proposes the offset that lines the clock up with what this player
// hears (desfase.h).
#pragma once

#include <vector>

// A tap further than this from every click heard is not an answer to one.
constexpr int CALIBRACION_TOLERANCIA_MS = 150;
// Fewer taps than this propose nothing: one early or late tap would decide.
constexpr int CALIBRACION_TOQUES_MINIMOS = 8;

// The tap's error in ms: its time less the heard time of the nearest click,
// or a value beyond the tolerance when there is no click at all.
int error_del_toque(double toque, const std::vector<double> &clicks_oidos);

// The median of the errors within the tolerance, when there are enough of
// them; false otherwise. With an even count, the mean of the middle two.
bool proponer_desfase(const std::vector<int> &errores, int &desfase);

// Some click can be heard: a MIDI driver plays the metronome.
bool se_oyen_los_clicks();

// Runs the screen until Enter (which keeps a proposed offset) or Escape
// (which leaves the stored one as it was). Taps far from every click are
// counted apart and said so; when the clicks end with too few taps near
// them, Enter starts them again. With no sound the screen says so and only
// waits to be left.
void calibrar();
