// The library's timer and MIDI player, in the whole numbers they count by.
// The game's clock and the MIDI player run on the same timer, so a song
// whose beat is a whole number of the clock's ticks in these numbers stays
// on the clock's ticks to its last bar; the score compiler writes the songs
// so, and the chart tool times notes as the player plays them.
#pragma once

#include <cstdint>

// Timer units a second (the library's TIMERS_PER_SECOND).
constexpr long UNIDADES_POR_SEGUNDO = 1193181;

// The period of a timer callback run `veces` times a second, in whole units
// (the library's BPS_TO_TIMER).
constexpr long unidades_del_periodo(int veces) { return UNIDADES_POR_SEGUNDO / veces; }

// Timer units the player counts for one file tick at `tempo` microseconds a
// beat: it truncates twice, (tempo / 1000) * (1193181 / 1000) / division.
constexpr long unidades_por_tick_midi(uint32_t tempo, int division)
{
    return division > 0 ? long(tempo / 1000) * (UNIDADES_POR_SEGUNDO / 1000) / division : 0;
}

// The player never calls itself again sooner than this after it has played
// a moment of the file: an event due sooner is played at the period's end,
// and with it every event due at the same moment.
constexpr int LLAMADAS_DEL_REPRODUCTOR_POR_SEGUNDO = 40;
constexpr long PERIODO_MINIMO_DEL_REPRODUCTOR =
    unidades_del_periodo(LLAMADAS_DEL_REPRODUCTOR_POR_SEGUNDO);
