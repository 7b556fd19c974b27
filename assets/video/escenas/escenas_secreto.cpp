// Stairs and doors, on the description's beat: an endless staircase climbed
// a step per beat, a door with light behind it that then opens, the flight
// through the doorway, and the circle of runes beyond.
#include "escenas.h"

#include <algorithm>

namespace {

double stepped(double frame, int beat, double ease = 0.35)
{
    double b = std::floor(frame / beat), f = std::fmod(frame, beat) / beat;
    return b + smooth(0, ease, f);
}

// Motes of light drifting up, periodic over `period` frames.
void motes(luz &l, const animacion &a, double frame, double period, int count, double amount)
{
    azar rnd(a.seed + 101);
    for (int i = 0; i < count; ++i) {
        double x0 = rnd.range(0, l.w), born = rnd.range(0, period), speed = rnd.range(0.4, 1.2);
        double life = period, age = std::fmod(frame - born + 10 * period, period);
        double y = l.h - age * speed * l.h / (period * 0.9);
        double x = x0 + 10 * std::sin(age * 0.05 + i);
        double fade = std::sin(PI * age / life);
        l.glow(x, y, 3.5, amount * fade);
    }
}

}  // namespace

// Looking up an endless staircase between two walls, climbing one step per
// beat, towards a lit door far above. Ramps: 0 treads, 1 risers and walls,
// 2 step edges, 3 the door's light. Params: horizon (y of eye level), eye.
void stairs(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double cx = out.w / 2.0, cy = a.number("horizon", 235), focal = 300;
    const double rise = 0.6, eye = a.number("eye", 0.3), half = 1.0, z0 = 2.2, ceiling = 2.4;
    const double climb = stepped(frame, a.beat), f = climb - std::floor(climb);
    const double kick = pulse(frame, a.beat, 3);
    luz l(out.w, out.h);  // the door at the top of the stairs
    double door_y = cy - rise * focal + 10;
    l.glow(cx, door_y, 34 + 6 * kick, 0.55 + 0.25 * kick);
    l.beam(cx, door_y - 10, cx, door_y + 12, 10, 1.0);
    l.onto(out, a.colors_of(3), 0.03);
    auto sx = [&](double x, double z) { return cx + x * focal / z; };
    auto sy = [&](double h, double z) { return cy - (h - eye) * focal / z; };
    for (int k = 40; k >= 0; --k) {  // far to near, each step over the last
        double z = k - f + z0, h = (k - f) * rise;
        double fog = std::clamp(3.2 / z, 0.0, 1.0);  // near steps are lit, far ones fade out
        if (fog < 0.12)
            continue;
        double top = h + rise;
        for (int side = -1; side <= 1; side += 2)  // the walls beside this step
            out.fill_polygon({{sx(side * half, z), sy(top, z)},
                              {sx(side * half, z + 1), sy(top, z + 1)},
                              {sx(side * half, z + 1), sy(top + ceiling, z + 1)},
                              {sx(side * half, z), sy(top + ceiling, z)},
                              {sx(side * half, z), sy(h, z)}},
                             a.colors_of(1).at(fog * 0.55));
        std::vector<punto> riser = {{sx(-half, z), sy(h, z)},
                                    {sx(half, z), sy(h, z)},
                                    {sx(half, z), sy(top, z)},
                                    {sx(-half, z), sy(top, z)}};
        std::vector<punto> tread = {{sx(-half, z), sy(top, z)},
                                    {sx(half, z), sy(top, z)},
                                    {sx(half, z + 1), sy(top, z + 1)},
                                    {sx(-half, z + 1), sy(top, z + 1)}};
        out.fill_polygon(tread, a.colors_of(0).at(fog));
        out.fill_polygon(riser, a.colors_of(1).at(fog * 0.9));
        out.line(sx(-half, z), sy(top, z), sx(half, z), sy(top, z), 1 + 2 * fog,
                 a.colors_of(2).at(fog * (0.6 + 0.4 * kick)));
    }
}

// A door, light leaking round its edges and through the keyhole, pulsing
// on the beat. With `open 1` it swings open over the animation and the
// light pours out. Ramps: 0 the door's wood, 1 light, 2 the stone frame.
void door(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double x0 = 125, x1 = 235, y0 = 45, y1 = 275;  // the doorway
    const double width = x1 - x0;
    const bool opening = a.integer("open", 0) != 0;
    const double p = a.loop ? 0 : double(frame) / (a.frames - 1);
    const double angle = opening ? 1.35 * smooth(0.08, 0.85, p) : 0;
    const double kick = pulse(frame, a.beat, 3);
    const double shown = std::sin(angle);  // how much of the light shows

    luz l(out.w, out.h);
    if (shown > 0.001) {  // the opening full of light and its spill on the floor
        for (int y = static_cast<int>(y0); y < y1; ++y)
            for (int x = static_cast<int>(x0); x < x1; ++x)
                l.add(x, y, 0.75 + 0.35 * shown);
        double spread = width * (0.5 + 1.3 * shown);
        for (int y = static_cast<int>(y1); y < out.h; ++y) {
            double t = (y - y1) / (out.h - y1);
            double half = width / 2 + (spread - width / 2) * t;
            for (int x = static_cast<int>(180 - half); x < 180 + half; ++x)
                l.add(x, y, shown * (1 - t) * 0.8 * (1 - std::fabs(x - 180) / half));
        }
        for (int i = 0; i < 9; ++i) {  // rays
            double ang = -PI / 2 + (i - 4) * 0.32 + 0.05 * std::sin(frame * 0.05 + i);
            l.beam(180, 160, 180 + 330 * std::cos(ang), 160 + 330 * std::sin(ang), 16,
                   0.22 * shown);
        }
    }
    double leak = 0.55 + 0.45 * kick;  // the cracks round a closed door
    l.beam(x0, y1 + 2, x1, y1 + 2, 7, leak);
    l.beam(x0 - 1, y0, x0 - 1, y1, 4, leak * 0.6);
    l.beam(x1 + 1, y0, x1 + 1, y1, 4, leak * 0.6);
    l.glow(180, y1 + 10, 60, 0.35 * leak);
    l.onto(out, a.colors_of(1), 0.04);

    const ramp &stone = a.colors_of(2), &wood = a.colors_of(0);
    out.fill_rect(x0 - 14, y0 - 14, x0 - 3, y1 + 2, stone.at(0.55));  // frame
    out.fill_rect(x1 + 3, y0 - 14, x1 + 14, y1 + 2, stone.at(0.45));
    out.fill_rect(x0 - 14, y0 - 14, x1 + 14, y0 - 3, stone.at(0.65));

    // The panel turns on its left hinge towards us: its free edge comes
    // nearer (taller) as it narrows.
    double edge = x0 + width * std::cos(angle), grow = 0.22 * std::sin(angle) * (y1 - y0);
    if (edge - x0 < 1.5 && angle > 0)
        edge = x0 + 1.5;
    auto at = [&](double u, double v) {  // u across, v down the panel, 0..1
        double x = x0 + (edge - x0) * u;
        double top = y0 - grow * u * 0.5, bottom = y1 + grow * u * 0.5;
        return punto{x, top + (bottom - top) * v};
    };
    auto quad = [&](double u0, double v0, double u1, double v1, int colour) {
        out.fill_polygon({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, colour);
    };
    double shade = 0.75 - 0.35 * std::sin(angle);
    quad(0, 0, 1, 1, wood.at(shade * 0.8));
    quad(0.12, 0.06, 0.88, 0.44, wood.at(shade * 0.55));  // panels
    quad(0.12, 0.52, 0.88, 0.94, wood.at(shade * 0.55));
    quad(0.18, 0.1, 0.82, 0.4, wood.at(shade));
    quad(0.18, 0.56, 0.82, 0.9, wood.at(shade));
    punto knob = at(0.86, 0.5);
    out.fill_circle(knob.x, knob.y, 5 * (1 + 0.3 * std::sin(angle)), stone.at(0.95));
    if (angle < 0.5) {  // the keyhole shows the light while the door is shut
        luz key(out.w, out.h);
        punto hole = at(0.86, 0.56);
        key.glow(hole.x, hole.y + 4, 9 + 3 * kick, 1.2);
        key.onto(out, a.colors_of(1), 0.35);
    }
}

// Through the open doorway: the frame grows past us, the light swells to
// white, then fades to a few motes. Ramps: 0 light, 1 the stone frame.
void doorway(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double p = double(frame) / (a.frames - 1), cx = out.w / 2.0, cy = out.h / 2.0 + 10;
    const double zoom = std::exp(2.2 * smooth(0, 0.7, p));
    const double hw = 55 * zoom, hh = 115 * zoom;
    const double swell = smooth(0, 0.55, p) * (1 - smooth(0.65, 1.0, p));
    const double kick = pulse(frame, a.beat, 3);
    luz l(out.w, out.h);
    for (int y = std::max(0, static_cast<int>(cy - hh)); y < std::min<double>(out.h, cy + hh); ++y)
        for (int x = std::max(0, static_cast<int>(cx - hw)); x < std::min<double>(out.w, cx + hw);
             ++x)
            l.add(x, y, 0.35 + 0.35 * swell);
    for (int i = 0; i < 14; ++i) {
        double ang = TAU * i / 14 + frame * 0.006;
        l.beam(cx, cy, cx + 300 * std::cos(ang), cy + 300 * std::sin(ang), 18 + 10 * kick,
               0.25 * swell);
    }
    l.glow(cx, cy, 60 + 160 * swell, 0.55 * swell);
    double after = smooth(0.6, 1.0, p);  // the light gone: motes remain
    if (after > 0) {
        for (float &v : l.v)
            v *= static_cast<float>(1 - after);
        motes(l, a, frame, 80, 40, 0.9 * after);
    }
    l.onto(out, a.colors_of(0));
    const ramp &stone = a.colors_of(1);
    double thick = 12 * zoom, fade = 1 - after;
    if (fade > 0.05) {
        int c = stone.at(0.6 * fade);
        out.fill_rect(static_cast<int>(cx - hw - thick), static_cast<int>(cy - hh - thick),
                      static_cast<int>(cx - hw), static_cast<int>(cy + hh), c);
        out.fill_rect(static_cast<int>(cx + hw), static_cast<int>(cy - hh - thick),
                      static_cast<int>(cx + hw + thick), static_cast<int>(cy + hh), c);
        out.fill_rect(static_cast<int>(cx - hw - thick), static_cast<int>(cy - hh - thick),
                      static_cast<int>(cx + hw + thick), static_cast<int>(cy - hh),
                      stone.at(0.75 * fade));
    }
}

// A circle of runes: a band of glyphs that steps round one glyph per beat,
// a star of two triangles turning the other way, a keyhole at the centre and
// motes rising. Ramp 0. Params: glyphs (a multiple of the loop's beats).
void runes(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const double cx = out.w / 2.0, cy = out.h / 2.0;
    const int glyphs = a.integer("glyphs", 16), beats = std::max(1, a.frames / a.beat);
    const double kick = pulse(frame, a.beat, 3), glow = 0.6 + 0.4 * kick;
    const double R0 = 100, R1 = 132;
    l.ring(cx, cy, R1 + 6, 3, 0.8 * glow);
    l.ring(cx, cy, R0 - 6, 3, 0.8 * glow);
    l.ring(cx, cy, 58, 2.5, 0.6 * glow);
    // The band turns one glyph per beat; glyph shapes repeat every `beats`
    // places, so after the loop's beats the band looks as it started.
    double turn = stepped(frame, a.beat) * TAU / glyphs;
    for (int g = 0; g < glyphs; ++g) {
        azar shape(a.seed * 31 + g % beats);
        double ang = turn + TAU * g / glyphs;
        auto at = [&](double u, double v) {  // u along the band (-1..1), v across (0..1)
            double r = R0 + (R1 - R0) * v, t = ang + u * 0.12;
            return punto{cx + r * std::cos(t), cy + r * std::sin(t)};
        };
        int strokes = 2 + shape.next() % 3;
        for (int s = 0; s < strokes; ++s) {
            punto p0 = at(shape.range(-1, 1), shape.real()),
                  p1 = at(shape.range(-1, 1), shape.real());
            l.beam(p0.x, p0.y, p1.x, p1.y, 2.6, 0.75 * glow);
        }
        punto dot = at(0, 1.2);
        l.glow(dot.x, dot.y, 3, 0.8 * glow);
    }
    // Two triangles, a third of a turn over the loop the other way.
    double star = -TAU / 3 * frame / a.frames;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) {
            double a0 = star + t * PI + TAU * i / 3, a1 = star + t * PI + TAU * (i + 1) / 3;
            l.beam(cx + 92 * std::cos(a0), cy + 92 * std::sin(a0), cx + 92 * std::cos(a1),
                   cy + 92 * std::sin(a1), 2.5, 0.5 * glow);
        }
    l.glow(cx, cy - 8, 12 + 4 * kick, 1.2);  // keyhole
    l.beam(cx, cy - 4, cx, cy + 18, 9, 1.0);
    l.glow(cx, cy, 70, 0.25 * glow);
    motes(l, a, frame, a.frames, 24, 0.8);
    l.onto(out, a.colors_of(0));
}
