// Drawing surfaces of the scenes: `lienzo` holds the frame's palette indices
// (0 = transparent in the game), `luz` accumulates light that is then mapped
// onto a colour ramp. Coordinates are pixels, origin top left, y down.
#pragma once

#include "animacion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

const double PI = 3.14159265358979323846;
const double TAU = 2 * PI;

struct punto {
    double x, y;
};

class lienzo {
public:
    lienzo(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0)
    {
    }
    int w, h;
    std::vector<uint8_t> px;

    void clear(int index) { std::fill(px.begin(), px.end(), static_cast<uint8_t>(index)); }
    void set(int x, int y, int index)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
    }
    int get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    void fill_rect(int x0, int y0, int x1, int y1, int index);  // [x0, x1) x [y0, y1)
    void fill_circle(double cx, double cy, double r, int index);
    void fill_ellipse(double cx, double cy, double rx, double ry, int index);
    // Even-odd fill of a closed polygon, sampled at pixel centres.
    void fill_polygon(const std::vector<punto> &points, int index);
    void line(double x0, double y0, double x1, double y1, double thickness, int index);
};

class luz {
public:
    luz(int width, int height) : w(width), h(height), v(static_cast<size_t>(width) * height, 0.0f)
    {
    }
    int w, h;
    std::vector<float> v;

    void add(int x, int y, double amount)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            v[static_cast<size_t>(y) * w + x] += static_cast<float>(amount);
    }
    // A soft round light: amount at the centre, falling smoothly to 0 at r.
    void glow(double cx, double cy, double r, double amount);
    // A soft line of light, `width` wide from edge to edge.
    void beam(double x0, double y0, double x1, double y1, double width, double amount);
    // A soft ring of light of radius r, `width` wide.
    void ring(double cx, double cy, double r, double width, double amount);
    // A cone of light from (x, y) towards `angle` (radians, 0 = right,
    // y down), `spread` wide each side, fading out over `length`.
    void cone(double x, double y, double angle, double spread, double length, double amount);
    // Maps light onto ramp r: below `floor` the frame is left as it was,
    // 1.0 and above take the ramp's last entry. With `soft`, light between
    // floor and floor + soft is drawn on an ordered dither of growing
    // density, so a glow fades into what is under it instead of ending on a
    // hard edge; the pattern is fixed to the pixels, so it does not crawl.
    void onto(lienzo &out, const ramp &r, double floor = 0.02, double soft = 0) const;
};

// Small deterministic random numbers (xorshift32), the same on every machine.
class azar {
public:
    explicit azar(unsigned seed) : s(seed * 2654435761u + 0x9E3779B9u) { next(); }
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double real() { return (next() >> 8) / 16777216.0; }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * real(); }

private:
    uint32_t s;
};

// Shapes of time. `phase` is a fraction of a period; all return 0..1.
inline double wave01(double phase) { return 0.5 - 0.5 * std::cos(TAU * phase); }
// A beat's pulse: 1 on the beat, decaying to 0 before the next.
inline double pulse(double frame, int beat, double sharpness = 4.0)
{
    double f = std::fmod(frame, beat) / beat;
    return std::exp(-sharpness * f);
}
inline double smooth(double e0, double e1, double x)
{
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
