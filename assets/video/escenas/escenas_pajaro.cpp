// Birds, on the description's beat: a bird in flight over clouds and hills,
// a dive, a flock, falling feathers, a sunrise, the sea and a pair of wings
// of light. Every bird beats its wings once per beat.
#include "escenas.h"

#include <algorithm>

namespace {

// A bird seen from behind: body, head, tail and two bent wings. `flap` is
// the wing beat's phase (one per beat), `size` the wing span in pixels.
void bird(lienzo &out, double cx, double cy, double size, double flap, int colour, double glide = 0)
{
    double s = size / 2;
    double lift = (1 - glide) * 0.65 * std::sin(TAU * flap) + glide * 0.12;
    double bend = (1 - glide) * -0.55 * std::sin(TAU * flap - 0.9);
    for (int side = -1; side <= 1; side += 2) {
        punto shoulder{cx + side * 0.06 * s, cy};
        punto elbow{shoulder.x + side * 0.48 * s * std::cos(lift),
                    shoulder.y - 0.48 * s * std::sin(lift)};
        punto tip{elbow.x + side * 0.52 * s * std::cos(lift + bend),
                  elbow.y - 0.52 * s * std::sin(lift + bend)};
        double t = 0.1 * s;
        out.fill_polygon({{shoulder.x, shoulder.y - t * 0.6},
                          {elbow.x, elbow.y - t * 0.35},
                          tip,
                          {elbow.x, elbow.y + t * 0.9},
                          {shoulder.x, shoulder.y + t * 1.2}},
                         colour);
    }
    out.fill_ellipse(cx, cy + 0.05 * s, 0.09 * s, 0.2 * s, colour);
    out.fill_circle(cx, cy - 0.16 * s, 0.07 * s, colour);
    out.fill_polygon({{cx - 0.05 * s, cy + 0.2 * s},
                      {cx + 0.05 * s, cy + 0.2 * s},
                      {cx + 0.12 * s, cy + 0.38 * s},
                      {cx - 0.12 * s, cy + 0.38 * s}},
                     colour);
}

void sky(lienzo &out, const ramp &r, int bottom)
{
    for (int y = 0; y < std::min(bottom, out.h); ++y)
        out.fill_rect(0, y, out.w, y + 1, r.at(double(y) / bottom));
}

// A cloud of a few puffs, its top lit.
void cloud(lienzo &out, const ramp &r, double x, double y, double size, unsigned seed)
{
    azar rnd(seed);
    int puffs = 4 + rnd.next() % 3;
    std::vector<punto> at;
    std::vector<double> radius;
    for (int i = 0; i < puffs; ++i) {
        at.push_back({x + (i - puffs / 2.0) * size * 0.35 + rnd.range(-4, 4),
                      y + rnd.range(-0.15, 0.1) * size});
        radius.push_back(size * rnd.range(0.25, 0.42));
    }
    for (int i = 0; i < puffs; ++i)
        out.fill_circle(at[i].x, at[i].y, radius[i], r.at(0.35));
    for (int i = 0; i < puffs; ++i)
        out.fill_circle(at[i].x - radius[i] * 0.12, at[i].y - radius[i] * 0.18, radius[i] * 0.82,
                        r.at(0.75));
    for (int i = 0; i < puffs; ++i)
        out.fill_circle(at[i].x - radius[i] * 0.2, at[i].y - radius[i] * 0.32, radius[i] * 0.5,
                        r.at(1.0));
}

// Clouds drifting left, `laps` times across a strip wider than the frame
// over the animation: a whole number, so a loop wraps seamlessly.
void drifting_clouds(lienzo &out, const animacion &a, int frame, int count, const ramp &r, int laps)
{
    const double strip = out.w + 160;
    azar rnd(a.seed + 7);
    for (int i = 0; i < count; ++i) {
        double x0 = rnd.range(0, strip), y = rnd.range(20, 170), size = rnd.range(40, 90);
        int lap = laps * (1 + static_cast<int>(rnd.next() % 2));
        double x = std::fmod(x0 - frame * strip * lap / a.frames + 100 * strip, strip) - 80;
        cloud(out, r, x, y, size, a.seed * 13 + i);
    }
}

// Hills scrolling left, a whole frame width `laps` times over the animation.
void hills(lienzo &out,
           const animacion &a,
           int frame,
           double base,
           double height,
           int laps,
           int colour,
           unsigned seed)
{
    azar rnd(seed);
    int k1 = 1 + rnd.next() % 2, k2 = 3 + rnd.next() % 3;
    double p1 = rnd.real(), p2 = rnd.real();
    double shift = double(frame) * out.w * laps / a.frames;
    for (int x = 0; x < out.w; ++x) {
        double u = (x + shift) / out.w;
        double y = base - height * (0.6 * wave01(k1 * u + p1) + 0.4 * wave01(k2 * u + p2));
        out.fill_rect(x, static_cast<int>(y), x + 1, out.h, colour);
    }
}

}  // namespace

// A bird flying on over drifting clouds. Ramps: 0 sky, 1 clouds, 2 the
// bird, 3 sun, 4 hills. Params: hills, sun, circle (1: it circles round the sun).
void flight(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double t = double(frame) / a.frames, flap = double(frame) / a.beat;
    const bool with_hills = a.integer("hills", 0) != 0, circling = a.integer("circle", 0) != 0;
    sky(out, a.colors_of(0), out.h);
    double sun_x = a.number("sun_x", 250), sun_y = a.number("sun_y", 90);
    double bx = out.w / 2.0 + 40 * std::sin(TAU * t), by = 130 + 14 * std::sin(TAU * 2 * t),
           size = 120;
    bool behind = false;
    if (circling) {
        bx = sun_x + 150 * std::cos(TAU * t);
        by = sun_y + 55 * std::sin(TAU * t) + 30;
        size = 70 + 50 * (0.5 + 0.5 * std::sin(TAU * t));
        behind = std::sin(TAU * t) < -0.2;
    }
    by -= 5 * std::sin(TAU * flap);  // each wing beat lifts the bird a little
    if (circling && behind)
        bird(out, bx, by, size, flap, a.colors_of(2).at(0.2));
    if (a.integer("sun", 0)) {
        luz l(out.w, out.h);
        l.glow(sun_x, sun_y, 95, 0.6);
        l.onto(out, a.colors_of(3), 0.05, 0.3);
        out.fill_circle(sun_x, sun_y, 34, a.colors_of(3).at(1.0));
    }
    drifting_clouds(out, a, frame, a.integer("clouds", 5), a.colors_of(1), 1);
    if (with_hills) {
        hills(out, a, frame, 250, 70, 1, a.colors_of(4).at(0.7), a.seed + 1);
        hills(out, a, frame, 300, 60, 2, a.colors_of(4).at(0.3), a.seed + 2);
    }
    if (!(circling && behind))
        bird(out, bx, by, size, flap, a.colors_of(2).at(circling ? 0.2 : 0.5));
}

// The bird swoops down at us out of the sky, wings spread at the end.
// Ramps: 0 sky, 1 clouds, 2 the bird.
void dive(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double p = double(frame) / (a.frames - 1);
    sky(out, a.colors_of(0), out.h);
    azar rnd(a.seed);
    double zoom = 1 + 1.5 * p * p;
    for (int i = 0; i < 5; ++i) {  // clouds rushing apart as we close in
        double x = rnd.range(0, out.w), y = rnd.range(20, 280);
        cloud(out, a.colors_of(1), out.w / 2.0 + (x - out.w / 2.0) * zoom,
              out.h / 2.0 + (y - out.h / 2.0) * zoom, 60 * zoom, a.seed + i);
    }
    double q = smooth(0, 1, p);
    double size = 30 + 320 * q * q, bx = 290 + (180 - 290) * q, by = 40 + (150 - 40) * q;
    bird(out, bx, by, size, 2.0 * frame / a.beat, a.colors_of(2).at(0.5), smooth(0.55, 0.9, p));
}

// A flock in a V across a dusk sky with the moon. Ramps: 0 sky, 1 birds, 2 moon.
void flock(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double t = double(frame) / a.frames;
    sky(out, a.colors_of(0), out.h);
    for (int y = 40; y < 100; ++y)  // a crescent moon: the disc less a disc beside it
        for (int x = 240; x < 300; ++x)
            if (std::hypot(x + 0.5 - 270, y + 0.5 - 70) < 26 &&
                std::hypot(x + 0.5 - 281, y + 0.5 - 63) >= 22)
                out.set(x, y, a.colors_of(2).at(1.0));
    for (int i = 0; i < 9; ++i) {
        int rank = (i + 1) / 2, side = i % 2 ? -1 : 1;
        double x = 170 + side * rank * 34 + 10 * std::sin(TAU * t + rank * 0.6);
        double y = 110 + rank * 22 + 6 * std::sin(TAU * 2 * t + i);
        double flap = double(frame) / a.beat + rank * 0.15;
        bird(out, x, y - 4 * std::sin(TAU * flap), 38 - rank * 3, flap,
             a.colors_of(1).at(0.3 + 0.1 * rank));
    }
}

// Feathers drifting down, rocking from side to side. Ramps: 0 feathers, 1 quills.
void feathers(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const int count = a.integer("count", 10);
    azar rnd(a.seed);
    for (int i = 0; i < count; ++i) {
        double x0 = rnd.range(30, out.w - 30), y0 = rnd.range(-200, 60), fall = rnd.range(2.2, 3.6);
        double rock = rnd.range(0.05, 0.09), ph = rnd.range(0, TAU), len = rnd.range(48, 80);
        double swing = std::sin(frame * rock + ph);
        double x = x0 + 30 * swing, y = y0 + frame * fall + 6 * std::fabs(swing);
        double ang = PI / 2 + 0.7 * std::cos(frame * rock + ph);
        double ca = std::cos(ang), sa = std::sin(ang);
        auto at = [&](double u, double v) {
            return punto{x + u * len * ca - v * len * sa, y + u * len * sa + v * len * ca};
        };
        std::vector<punto> vane;
        for (int k = 0; k <= 10; ++k) {
            double u = -0.5 + k / 10.0;
            vane.push_back(
                at(u, 0.16 * std::sqrt(std::max(0.0, 0.25 - u * u)) * 2 + (k == 6 ? -0.03 : 0)));
        }
        for (int k = 10; k >= 0; --k) {
            double u = -0.5 + k / 10.0;
            vane.push_back(at(u, -0.12 * std::sqrt(std::max(0.0, 0.25 - u * u)) * 2));
        }
        out.fill_polygon(vane, a.colors_of(0).at(0.45 + 0.4 * (0.5 + 0.5 * swing)));
        punto q0 = at(-0.62, 0), q1 = at(0.5, 0);
        out.line(q0.x, q0.y, q1.x, q1.y, 1.6, a.colors_of(1).at(0.8));
    }
}

// The sun comes up over the sea and the sky turns from night to morning:
// the sky's entries blend from ramp 0 (night) to ramp 1 (morning), both the
// same length. A bird crosses. Ramps: 0, 1 sky, 2 sun, 3 sea, 4 bird.
void sunrise(const animacion &a, int frame, lienzo &out, flc::palette &colors)
{
    const double p = double(frame) / (a.frames - 1), horizon = 205;
    const ramp &night = a.colors_of(0), &morning = a.colors_of(1);
    double dawn = smooth(0, 0.9, p);
    for (int i = 0; i <= night.last - night.first; ++i) {
        const flc::color &n = a.colors[night.first + i],
                         &m = a.colors[std::min(morning.last, morning.first + i)];
        auto mix = [&](uint8_t u, uint8_t v) {
            return static_cast<uint8_t>(std::lround(u + (v - u) * dawn));
        };
        colors[night.first + i] = {mix(n.r, m.r), mix(n.g, m.g), mix(n.b, m.b)};
    }
    sky(out, night, static_cast<int>(horizon));
    double sun_y = horizon + 30 - 150 * smooth(0, 1, p);
    luz l(out.w, out.h);
    l.glow(180, sun_y, 70 + 60 * dawn, 0.4 + 0.5 * dawn);
    for (int i = 0; i < 12; ++i) {
        double ang = TAU * i / 12 + frame * 0.01;
        l.beam(180, sun_y, 180 + 220 * std::cos(ang), sun_y + 220 * std::sin(ang), 12, 0.2 * dawn);
    }
    l.onto(out, a.colors_of(2), 0.05, 0.35);
    out.fill_circle(180, sun_y, 30, a.colors_of(2).at(1.0));
    for (int y = static_cast<int>(horizon); y < out.h; ++y) {  // the sea, and the sun's path on it
        double t = (y - horizon) / (out.h - horizon);
        out.fill_rect(0, y, out.w, y + 1, a.colors_of(3).at(0.2 + 0.6 * t));
        double half = (6 + 60 * t) * (0.3 + 0.7 * dawn);
        if ((y / 3) % 2 == 0 && sun_y < horizon + 25)
            out.fill_rect(static_cast<int>(180 - half), y, static_cast<int>(180 + half), y + 1,
                          a.colors_of(2).at(0.5 + 0.3 * (1 - t)));
    }
    double bx = -40 + (out.w + 80) * p, by = 110 - 30 * std::sin(PI * p);
    bird(out, bx, by, 60, double(frame) / a.beat, a.colors_of(4).at(0.3));
}

// A bird gliding over the sea. The waves roll by colour cycling: a sea
// pixel holds a brightness band (8) and a wave phase (16), entry 128 + band
// * 16 + phase, coloured from ramp 3's gradient. Ramps: 0 sky, 1 sun,
// 2 bird, 3 sea (entries 128..255).
void sea(const animacion &a, int frame, lienzo &out, flc::palette &colors)
{
    const int BANDS = 8, PHASES = 16, horizon = 150;
    const double t = double(frame) / a.frames;
    sky(out, a.colors_of(0), horizon);
    luz l(out.w, out.h);
    l.glow(100, horizon - 20, 90, 0.7);
    l.onto(out, a.colors_of(1), 0.05, 0.3);
    out.fill_circle(100, horizon - 20, 26, a.colors_of(1).at(1.0));
    for (int y = horizon; y < out.h; ++y) {
        double depth = double(y - horizon) / (out.h - horizon);  // 0 far, 1 near
        int band = std::min(BANDS - 1, static_cast<int>(depth * BANDS));
        double wave = 0.6 / (0.03 + depth);  // far waves are small and many
        for (int x = 0; x < out.w; ++x) {
            double ph =
                std::fmod((x - 100) * 0.02 * (0.4 + 0.6 * depth) / (1 + 0.2 * wave) +
                              y * 0.45 / (0.2 + depth) + 0.3 * std::sin(x * 0.03 + y * 0.1) + 50,
                          1.0);
            out.set(x, y,
                    128 + band * PHASES + std::min(PHASES - 1, static_cast<int>(ph * PHASES)));
        }
    }
    const ramp &water = a.colors_of(3);
    double roll = 2.0 * frame / a.frames;  // two whole rolls per loop
    for (int band = 0; band < BANDS; ++band)
        for (int ph = 0; ph < PHASES; ++ph) {
            double crest = wave01(double(ph) / PHASES + roll);
            double v = (band + 0.5) / BANDS * 0.7 + 0.3 * crest * crest * crest;
            colors[128 + band * PHASES + ph] = a.colors[water.at(v)];
        }
    double flap = double(frame) / (2.0 * a.beat);  // slow beats, a glide in between
    bird(out, 200 + 50 * std::sin(TAU * t), 95 + 10 * std::sin(TAU * 2 * t), 110, flap,
         a.colors_of(2).at(0.4), 0.5 + 0.5 * std::cos(TAU * 2 * t));
}

// Two wings of light feathers opening and closing on every beat around a
// glowing heart; the colour changes every two beats. Ramps 0 and 1.
void wings(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const double cx = out.w / 2.0, cy = out.h / 2.0 + 20;
    const double beat = double(frame) / a.beat, open = wave01(beat + 0.5),
                 kick = pulse(frame, a.beat, 3);
    const int feathers = a.integer("feathers", 10);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < feathers; ++i) {
            double u = double(i) / (feathers - 1);
            double ang = -PI / 2 + side * (0.25 + u * (0.9 + 0.7 * open));
            double len = 90 + 80 * std::sin(PI * (0.2 + 0.7 * u)) * (0.8 + 0.2 * open);
            double x1 = cx + len * std::cos(ang), y1 = cy + len * std::sin(ang);
            l.beam(cx + side * 10, cy, x1, y1, 12 - 5 * u, 0.45 + 0.2 * kick);
            l.glow(x1, y1, 7, 0.7);
        }
    l.glow(cx, cy, 30 + 12 * kick, 1.2);
    l.ring(cx, cy, 40 + 120 * std::fmod(beat, 1.0), 4, 0.5 * (1 - std::fmod(beat, 1.0)));
    l.onto(out, a.colors_of(static_cast<int>(beat / 2) % 2));
}
