// The key waits of the end screens driven by the test instead of by threads
// sleeping on a timer. Programs that link this file are built with
// -Wl,--wrap=rest and -Wl,--wrap=presentar: each rest() of the game (one
// poll of a key wait) and each presented frame is one poll here, which
// applies the keys due at that poll and calls al_sondear, and nothing sleeps.
#pragma once

#include <functional>

namespace sondeo {

// Called on every poll, after the scheduled keys; empty by default.
extern std::function<void()> al_sondear;

// Forgets the scheduled keys and starts counting polls again: the next poll
// is poll 1.
void reiniciar();

// Holds key k from poll desde to poll hasta; a press at poll 0 is at once.
void tecla(int k, int desde, int hasta);

// Polls since reiniciar().
int sondeos();

}  // namespace sondeo
