// Time as the whole game measures it: seconds on the steady clock (the wall
// clock, never paused), which waits and measurements are timed by, and the
// rate of the game's ticks, which every chart and cue time is counted in.
#pragma once

#include <chrono>

// Logic steps per second; every chart and cue time is counted in these ticks.
constexpr int TICKS_POR_SEGUNDO = 40;

// The steady clock, by the one name the game gives it.
using reloj_de_pared = std::chrono::steady_clock;

// Seconds on the steady clock.
double segundos();
