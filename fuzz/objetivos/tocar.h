// The library's MIDI player, driven in-process: a tune the game's checks
// pass is played by the library itself, every event of it, at once. The
// library writes over memory when a tune's events are malformed, so a tune
// a check lets through and the player mishandles ends the run as a crash.
#pragma once

#include <allegro.h>

#include <climits>
#include <csignal>
#include <cstdlib>

#include "sonido/salida.h"

namespace fuzz {

// The timer and the MIDI player need the library's X system: run under
// Xvfb. The null MIDI driver still processes every event.
inline void iniciar_reproductor()
{
    // The library installs its own handlers for faults and quits through
    // them; the sanitizer's must stay, so a crash is reported with its stack
    // and the fuzzer keeps the input that caused it.
    const int senales[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGINT, SIGTERM, SIGQUIT};
    struct sigaction antes[sizeof senales / sizeof senales[0]];
    for (size_t i = 0; i < sizeof senales / sizeof senales[0]; ++i)
        sigaction(senales[i], nullptr, &antes[i]);
    if (allegro_init() != 0 || install_timer() != 0 ||
        install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0)
        std::abort();
    for (size_t i = 0; i < sizeof senales / sizeof senales[0]; ++i)
        sigaction(senales[i], &antes[i], nullptr);
}

// Plays the tune from its start to its end, through the game's own player:
// the library's timer plays its first moment as in the game, then seeking
// processes each later event as the timer would, without waiting for its time.
inline void tocar_entero(MIDI *musica)
{
    tocar_midi(musica, 0);
    rest(1);
    midi_seek(INT_MAX);
    stop_midi();
}

}  // namespace fuzz
