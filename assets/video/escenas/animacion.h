// One background animation as its text file describes it (see ../README.md):
// size, frame count, loop flag, tempo, colour ramps and scene parameters.
#pragma once

#include "flc.h"

#include <map>
#include <string>
#include <vector>

// A run of palette entries [first, last] holding a smooth gradient; scenes
// pick colours by a position 0..1 along a ramp.
struct ramp {
    int first = 1, last = 255;
    int levels = 0;          // > 0: positions are rounded to this many steps
    int at(double t) const;  // clamped to the ramp
};

struct animacion {
    std::string source;  // the text file it was read from
    std::string scene;   // name of the scene that draws it
    int width = 360, height = 300;
    int frames = 1;
    bool loop = false;  // must flow from the last frame into the first
    int beat = 20;      // frames per beat of its song (40 / s)
    unsigned seed = 1;
    int levels = 0;           // steps of every ramp; fewer steps, smaller files
    int hold = 1;             // each drawing is shown this many frames (2: 20 a second)
    std::vector<ramp> ramps;  // in the order of the `colors` lines
    flc::palette colors{};    // entry 0 is black: the game draws it transparent
    std::map<std::string, std::vector<std::string>> params;

    // Scene parameters, with the value used when the file has none.
    double number(const std::string &key, double fallback) const;
    int integer(const std::string &key, int fallback) const;
    const ramp &colors_of(int n) const;  // ramp n, or the last one there is
};

// Reads a description; on a mistake, prints the file, line and reason on
// stderr and returns false.
bool read_animacion(const std::string &path, animacion &out);
