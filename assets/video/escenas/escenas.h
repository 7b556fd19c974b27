// The scenes the animations are drawn with. A scene draws one frame of its
// animation from the frame number alone (no state carried between frames),
// so a looping animation's frame `frames` is its frame 0 again; it may also
// change the palette per frame (colour cycling is nearly free in an FLC).
#pragma once

#include "animacion.h"
#include "lienzo.h"

#include <map>
#include <string>

using escena = void (*)(const animacion &a, int frame, lienzo &out, flc::palette &colors);

// Every scene by the name a description's `scene` line gives.
const std::map<std::string, escena> &escenas();

// Light shows (escenas_luz.cpp).
void equalizer(const animacion &, int, lienzo &, flc::palette &);
void burst(const animacion &, int, lienzo &, flc::palette &);
void sparks(const animacion &, int, lienzo &, flc::palette &);
void waves(const animacion &, int, lienzo &, flc::palette &);
void tunnel(const animacion &, int, lienzo &, flc::palette &);
void stage(const animacion &, int, lienzo &, flc::palette &);
void lasers(const animacion &, int, lienzo &, flc::palette &);
void warp(const animacion &, int, lienzo &, flc::palette &);
void plasma(const animacion &, int, lienzo &, flc::palette &);
void spiral(const animacion &, int, lienzo &, flc::palette &);
void fireworks(const animacion &, int, lienzo &, flc::palette &);
void kaleidoscope(const animacion &, int, lienzo &, flc::palette &);
void fire(const animacion &, int, lienzo &, flc::palette &);

// Stairs and doors (escenas_secreto.cpp).
void stairs(const animacion &, int, lienzo &, flc::palette &);
void door(const animacion &, int, lienzo &, flc::palette &);
void doorway(const animacion &, int, lienzo &, flc::palette &);
void runes(const animacion &, int, lienzo &, flc::palette &);

// Birds (escenas_pajaro.cpp).
void flight(const animacion &, int, lienzo &, flc::palette &);
void dive(const animacion &, int, lienzo &, flc::palette &);
void flock(const animacion &, int, lienzo &, flc::palette &);
void feathers(const animacion &, int, lienzo &, flc::palette &);
void sunrise(const animacion &, int, lienzo &, flc::palette &);
void sea(const animacion &, int, lienzo &, flc::palette &);
void wings(const animacion &, int, lienzo &, flc::palette &);
