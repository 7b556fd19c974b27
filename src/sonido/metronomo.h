// The calibration metronome: a side-stick click on every beat at 100 beats
// a minute, made as a MIDI in memory so that it is played by the same
// synthesiser and sound path as the songs.
#pragma once

#include <allegro.h>

constexpr int METRONOMO_POR_MINUTO = 100;
constexpr int METRONOMO_CLICKS = 16;
// The click: the side stick of the drum channel (10), one of the songs' own drums.
constexpr int METRONOMO_CANAL = 9;
constexpr int METRONOMO_CLICK = 37;
// One silent beat before the first click, so the player hears the pulse coming.
constexpr int METRONOMO_PRIMER_BEAT = 2;

// Milliseconds from the music's start to click n (0..15).
constexpr int ms_del_click(int n)
{
    return (METRONOMO_PRIMER_BEAT - 1 + n) * 60000 / METRONOMO_POR_MINUTO;
}

// The tune; owned by the unit, built on the first call.
MIDI *metronomo();

// Whether a message the MIDI player plays is one of the tune's clicks (its
// silent beat holds notes of velocity 0, which are not).
bool es_un_click(int mensaje, int nota, int fuerza);
