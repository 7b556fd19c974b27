// Light shows, pulsing on the description's beat: equalisers, bursts,
// sparks, waves, tunnels, a stage, lasers, a star warp, a plasma, a spiral,
// fireworks and a kaleidoscope. Parameters come from `param` lines; ramps
// from `colors` lines, in the order each scene says.
#include "escenas.h"

#include <algorithm>

namespace {

// Time in a looping animation wraps; in a one-shot it stops at 0.
double earlier(const animacion &a, double frame, double back)
{
    double t = frame - back;
    if (a.loop)
        return std::fmod(std::fmod(t, a.frames) + a.frames, a.frames);
    return std::max(t, 0.0);
}

// The beat number eased: it jumps forward quickly on each beat, then rests.
double stepped(double frame, int beat, double ease = 0.3)
{
    double b = std::floor(frame / beat), f = std::fmod(frame, beat) / beat;
    return b + smooth(0, ease, f);
}

}  // namespace

// Ramps: 0 lit blocks bottom to top, 1 unlit blocks, 2 peak caps.
void equalizer(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const int bars = a.integer("bars", 14), rows = a.integer("rows", 24);
    const double margin = 14, gap = 5, row_gap = 3;
    const double bar_w = (out.w - 2 * margin - gap * (bars - 1)) / bars;
    const double row_h = (out.h - 16.0) / rows;
    azar rnd(a.seed);
    for (int i = 0; i < bars; ++i) {
        // Whole numbers of cycles per loop keep the loop seamless.
        int k1 = 1 + rnd.next() % 3, k2 = 2 + rnd.next() % 4;
        double p1 = rnd.real(), p2 = rnd.real();
        double bass = 1.0 - double(i) / bars;
        auto level = [&](double f) {
            double v = 0.12 + 0.28 * wave01(k1 * f / a.frames + p1) +
                       0.22 * wave01(k2 * f / a.frames + p2) +
                       (0.25 + 0.35 * bass) * pulse(f + 1, a.beat, 5) +
                       0.15 * pulse(f + 1 + a.beat / 2, a.beat, 7) * (1 - bass);
            return std::clamp(v, 0.0, 1.0);
        };
        double now = level(frame), cap = now;
        for (int k = 1; k <= 30; ++k)  // the cap falls slowly from recent peaks
            cap = std::max(cap, level(earlier(a, frame, k)) - 0.0009 * k * k);
        int lit = static_cast<int>(now * rows + 0.5),
            cap_row = std::min(rows - 1, static_cast<int>(cap * rows));
        int x0 = static_cast<int>(margin + i * (bar_w + gap)),
            x1 = static_cast<int>(margin + i * (bar_w + gap) + bar_w);
        for (int r = 0; r < rows; ++r) {
            int y1 = static_cast<int>(out.h - 8 - r * row_h),
                y0 = static_cast<int>(y1 - row_h + row_gap);
            double up = double(r) / (rows - 1);
            int colour = r < lit ? a.colors_of(0).at(up) : a.colors_of(1).at(up);
            if (r == cap_row && r >= lit)
                colour = a.colors_of(2).at(0.5 + 0.5 * pulse(frame, a.beat));
            out.fill_rect(x0, y0, x1, y1, colour);
        }
    }
}

// Rings bursting from the centre on each beat, rays turning and growing.
// Ramp 0. Params: rays, quiet (fraction of the run after which no rings start).
void burst(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const double cx = out.w / 2.0, cy = out.h / 2.0, p = double(frame) / a.frames;
    const double quiet = a.number("quiet", 1.0);
    for (int k = 0; k * a.beat <= frame; ++k) {
        if (k * a.beat > quiet * a.frames)
            break;
        double age = frame - k * a.beat, r = age * a.number("speed", 3.2);
        if (r < 260)
            l.ring(cx, cy, r, 6 + age * 0.25, 0.9 * std::exp(-age / 28));
    }
    const int rays = a.integer("rays", 12);
    double len = 30 + 150 * smooth(0, 0.8, p), turn = a.number("turn", 0.004) * frame;
    for (int i = 0; i < rays; ++i) {
        double ang = turn + TAU * i / rays;
        double beat = 0.5 + 0.5 * pulse(frame, a.beat, 3);
        l.beam(cx, cy, cx + len * std::cos(ang), cy + len * std::sin(ang), 9,
               0.35 * beat * smooth(0, 0.3, p + 0.05));
    }
    l.glow(cx, cy, 24 + 40 * p + 14 * pulse(frame, a.beat), 1.3);
    l.onto(out, a.colors_of(0));
}

// Sparks rising from the floor, more and more of them. Ramp 0.
// Params: count, fire (1: big soft flames that shrink as they rise).
void sparks(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const int count = a.integer("count", 260);
    const bool fire = a.integer("fire", 0) != 0;
    azar rnd(a.seed);
    for (int i = 0; i < count; ++i) {
        double u = rnd.real();
        // A loop spreads births evenly; a one-shot has more and more of them,
        // flames burn evenly throughout.
        double birth = a.loop ? u * a.frames
                       : fire ? u * (a.frames + 70) - 70
                              : (a.frames + 40) * std::sqrt(u) - 60;
        double life = fire ? rnd.range(28, 60) : rnd.range(45, 90),
               x0 =
                   fire ? out.w / 2.0 + rnd.range(-1, 1) * rnd.range(20, 170) : rnd.range(0, out.w);
        double speed = rnd.range(1.6, 4.2), sway = rnd.range(3, 14), freq = rnd.range(0.05, 0.15),
               ph = rnd.range(0, TAU);
        double age = a.loop ? std::fmod(frame - birth + 10 * a.frames, a.frames) : frame - birth;
        if (age < 0 || age >= life)
            continue;
        double fade = 1 - age / life;
        double y = out.h + 8 - speed * age, x = x0 + sway * std::sin(age * freq + ph);
        if (fire) {
            x += (out.w / 2.0 - x0) * 0.5 * (age / life);  // flames lean in to a point
            l.glow(x, y, 3 + 15 * fade, 0.32 * fade * (0.3 + 0.7 * fade));
        } else {
            l.beam(x, y, x - sway * freq * std::cos(age * freq + ph) * 5, y + speed * 5, 2.2,
                   0.45 * fade);
            l.glow(x, y, 2.5 + 3 * fade, 1.1 * fade);
        }
    }
    // The floor glows on the beat.
    double beat = pulse(frame, a.beat, 5);
    l.beam(-20, out.h - 2, out.w + 20, out.h - 2, 26, (fire ? 0.9 : 0.5) * (0.4 + 0.6 * beat));
    l.onto(out, a.colors_of(0));
}

// Glowing sine lines whose swing kicks on the beat. Ramp 0. Params: lines.
void waves(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const int lines = a.integer("lines", 5);
    const double kick = 0.55 + 0.6 * pulse(frame, a.beat, 3.5);
    for (int k = 0; k < lines; ++k) {
        double amp = (24 + 14 * k) * kick, fx = 0.012 + 0.006 * k, speed = 0.05 + 0.025 * k;
        double yc = out.h / 2.0 + (k - (lines - 1) / 2.0) * 14;
        auto y_at = [&](double x) {
            return yc + amp * std::sin(x * fx + frame * speed + k) *
                            std::sin(x * 0.009 + 0.8 + frame * 0.01 * (k % 2 ? 1 : -1));
        };
        // Light falls off with the distance across the line, not down the
        // column, so steep parts are as thick as flat ones.
        const double radius = 3.2;
        for (int x = 0; x < out.w; ++x) {
            double y = y_at(x + 0.5), slope = (y_at(x + 1) - y_at(x)),
                   stretch = std::sqrt(1 + slope * slope);
            for (int py = static_cast<int>(y - radius * stretch); py <= y + radius * stretch;
                 ++py) {
                double d = (py + 0.5 - y) / (radius * stretch);
                if (d > -1 && d < 1)
                    l.add(x, py, 0.6 * (1 - d * d) * (1 - d * d));
            }
        }
    }
    l.onto(out, a.colors_of(0));
}

// Squares flying out of the centre, a new one on each beat, slowly turning.
// Ramp 0. Params: squares (alive at once).
void tunnel(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const int squares = a.integer("squares", 7);
    const double cx = out.w / 2.0, cy = out.h / 2.0, beats = double(frame) / a.beat;
    for (int j = 0; j < squares; ++j) {
        double q = std::fmod(beats + j, squares) / squares;  // 0 born, 1 gone
        double size = 8 * std::pow(40.0, q), turn = q * 0.9 + frame * 0.01;
        double bright = smooth(0, 0.12, q) * (0.35 + 0.65 * q) * (1 - smooth(0.85, 1, q));
        punto c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = {cx + size * std::cos(turn + i * PI / 2),
                    cy + size * std::sin(turn + i * PI / 2)};
        for (int i = 0; i < 4; ++i)
            l.beam(c[i].x, c[i].y, c[(i + 1) % 4].x, c[(i + 1) % 4].y, 2 + 7 * q, 0.8 * bright);
    }
    l.glow(cx, cy, 30 + 20 * pulse(frame, a.beat), 0.9);
    l.onto(out, a.colors_of(0));
}

// A stage: floor, truss and speaker stacks, lamps that come on one per beat
// and sweep their beams. Ramps: 0 the stage, 1 the light.
void stage(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const ramp &steel = a.colors_of(0);
    const int lamps = a.integer("lamps", 5);
    const int W = out.w, H = out.h;
    for (int y = 222; y < H; ++y) {  // the floor, lighter towards us
        double t = double(y - 222) / (H - 222);
        int inset = static_cast<int>(34 * (1 - t));
        out.fill_rect(inset, y, W - inset, y + 1, steel.at(0.15 + 0.3 * t));
    }
    luz l(W, H);
    for (int i = 0; i < lamps; ++i) {
        double on = smooth(i * a.beat, i * a.beat + 4, frame);
        double x = 40 + (W - 80) * i / (lamps - 1.0);
        double swing = 0.45 * std::sin(TAU * frame / (4.0 * a.beat) + i * 1.3) * (i % 2 ? 1 : -1);
        double beat =
            (static_cast<int>(frame / a.beat) % 2 == i % 2) ? pulse(frame, a.beat, 3) : 0.2;
        l.cone(x, 30, PI / 2 + swing, 0.13, 280, on * (0.45 + 0.35 * beat));
        l.glow(x, 30, 10, on * 1.2);
    }
    l.onto(out, a.colors_of(1), 0.05);
    out.fill_rect(10, 20, W - 10, 26, steel.at(0.55));  // truss
    for (int x = 10; x < W - 10; x += 16)
        out.line(x, 20, x + 8, 26, 1.5, steel.at(0.8));
    for (int side = 0; side < 2; ++side) {  // speaker stacks
        int x0 = side ? W - 64 : 8;
        for (int box = 0; box < 2; ++box) {
            int y0 = 150 + box * 44;
            out.fill_rect(x0, y0, x0 + 56, y0 + 42, steel.at(0.25));
            double thump = 1 + 0.08 * pulse(frame, a.beat, 6);
            out.fill_circle(x0 + 28, y0 + 21, 16 * thump, steel.at(0.05));
            out.fill_circle(x0 + 28, y0 + 21, 5, steel.at(0.6));
        }
    }
    // The crowd in front, bobbing on the beat, hands up on every other one.
    azar rnd(a.seed);
    const int people = a.integer("crowd", 13);
    const int crowd = steel.at(0.0);
    for (int i = 0; i < people; ++i) {
        double x = (i + 0.5) * W / people + rnd.range(-8, 8), head = rnd.range(9, 12);
        double lag = rnd.range(0, 3), bob = 5 * pulse(frame + lag, a.beat, 5);
        double y = H - 34 + rnd.range(-6, 6) + bob;
        out.fill_ellipse(x, y + head + 22, head * 2.3, 24, crowd);  // shoulders
        out.fill_circle(x, y, head, crowd);
        bool hands = (static_cast<int>((frame + lag) / a.beat) + i) % 2 == 0 && rnd.real() < 0.6;
        if (hands)
            for (int side = -1; side <= 1; side += 2)
                out.line(x + side * head * 1.6, y + head + 10, x + side * head * 2.2,
                         y - head * 2.2 + bob, 5, crowd);
    }
}

// Laser fans from the foot of the stage; the colour changes each beat and
// every other beat the fan turns into two crossing fans. Ramps 0 and 1.
void lasers(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const int beams = a.integer("beams", 9);
    const int beat_no = frame / a.beat;
    const double kick = pulse(frame, a.beat, 4);
    const double open = 0.5 + 0.5 * std::sin(frame * 0.06);
    for (int i = 0; i < beams; ++i) {
        double s = double(i) / (beams - 1) - 0.5;
        if (beat_no % 2 == 0) {
            double ang = -PI / 2 + s * (0.6 + 1.6 * open) + 0.25 * std::sin(frame * 0.031);
            l.beam(out.w / 2.0, out.h + 6, out.w / 2.0 + 420 * std::cos(ang),
                   out.h + 6 + 420 * std::sin(ang), 3, 0.75 + 0.4 * kick);
        } else {
            for (int side = 0; side < 2; ++side) {
                double x = side ? out.w + 6 : -6, dir = side ? -1 : 1;
                double ang = -PI / 2 + dir * (0.35 + (s + 0.5) * 0.9 * (0.6 + 0.4 * open));
                l.beam(x, out.h + 6, x + 440 * std::cos(ang), out.h + 6 + 440 * std::sin(ang), 3,
                       0.7 + 0.4 * kick);
            }
        }
    }
    l.beam(-10, out.h, out.w + 10, out.h, 24, 0.35 + 0.4 * kick);  // haze at the foot
    l.onto(out, a.colors_of(beat_no % 2));
}

// Flying through stars, faster and faster, into a white flash. Ramp 0.
// Params: stars.
void warp(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    luz l(out.w, out.h);
    const int stars = a.integer("stars", 320);
    const double p = double(frame) / a.frames, cx = out.w / 2.0, cy = out.h / 2.0;
    // Distance travelled: slow, then rushing; the streaks grow with speed.
    auto travel = [&](double f) {
        double q = f / a.frames;
        return 0.5 * q + 1.6 * q * q * q;
    };
    double speed = (travel(frame + 1) - travel(frame)) * 6;
    azar rnd(a.seed);
    for (int i = 0; i < stars; ++i) {
        double x = rnd.range(-1, 1), y = rnd.range(-1, 1) * 0.85, z0 = rnd.real();
        double z = std::fmod(z0 - travel(frame) + 100, 1.0) * 0.95 + 0.05;
        double tail = std::min(1.0, z + speed + 0.01);
        auto sx = [&](double zz) { return cx + x / zz * 55; };
        auto sy = [&](double zz) { return cy + y / zz * 55; };
        double b = (1 - z) * 0.9;
        l.beam(sx(tail), sy(tail), sx(z), sy(z), 1.4 + 2.2 * (1 - z), b);
    }
    l.glow(cx, cy, 20 + 90 * smooth(0.7, 1.0, p),
           0.3 + 0.7 * smooth(0.7, 1.0, p) + 0.25 * pulse(frame, a.beat));
    l.onto(out, a.colors_of(0));
}

// A plasma that stays put while its colours flow: the pixels are drawn once
// and only the palette moves. Entries 1..255 of the palette must hold one
// cyclic gradient (first colour = last colour). Params: cycles (whole
// number per loop), mask (1: an ellipse, transparent outside).
void plasma(const animacion &a, int frame, lienzo &out, flc::palette &colors)
{
    const double W = out.w, H = out.h;
    const bool mask = a.integer("mask", 1) != 0;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            double ex = (x - W / 2) / (W / 2), ey = (y - H / 2) / (H / 2);
            if (mask && ex * ex + ey * ey > 1)
                continue;
            double v = std::sin(x * 0.031) + std::sin(y * 0.043 + x * 0.012) +
                       std::sin(std::hypot(x - W * 0.3, y - H * 0.35) * 0.052) +
                       std::sin(std::hypot(x - W * 0.75, y - H * 0.7) * 0.037);
            double phase = std::fmod(v / 4 * 1.5 + 10, 1.0);
            out.set(x, y, 1 + std::min(254, static_cast<int>(phase * 255)));
        }
    const double shift = 255.0 * a.integer("cycles", 2) * frame / a.frames;
    const double bright = 0.72 + 0.28 * pulse(frame, a.beat, 4);
    for (int i = 0; i < 255; ++i) {
        double pos = std::fmod(i + shift, 255.0);
        int j = static_cast<int>(pos);
        double f = pos - j;
        const flc::color &c0 = a.colors[1 + j], &c1 = a.colors[1 + (j + 1) % 255];
        auto mix = [&](uint8_t u, uint8_t v) {
            return static_cast<uint8_t>(std::lround((u + (v - u) * f) * bright));
        };
        colors[1 + i] = {mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b)};
    }
}

// A spiral that turns by colour cycling, and grows. Pixels hold a brightness
// level (15) and a phase (16): entry 1 + level * 16 + phase. Ramp 0 gives
// the colours, dark to bright. Params: arms, twist.
void spiral(const animacion &a, int frame, lienzo &out, flc::palette &colors)
{
    const int LEVELS = 15, PHASES = 16;
    const int arms = a.integer("arms", 3);
    const double twist = a.number("twist", 0.035), p = double(frame) / a.frames;
    const double cx = out.w / 2.0, cy = out.h / 2.0;
    const double reach = 30 + 170 * smooth(0, 0.6, p);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
            if (r >= reach)
                continue;
            double ph = std::fmod(arms * (std::atan2(dy, dx) / TAU + 1) + r * twist, 1.0);
            double level = std::clamp(1.2 - r / reach, 0.0, 1.0) * (r < 8 ? r / 8 : 1);
            int lv = std::min(LEVELS - 1, static_cast<int>(level * LEVELS));
            if (lv == 0)
                continue;
            out.set(x, y, 1 + lv * PHASES + std::min(PHASES - 1, static_cast<int>(ph * PHASES)));
        }
    const double turn = 0.5 * frame / a.beat - 0.15 * pulse(frame, a.beat, 5);
    for (int lv = 1; lv < LEVELS; ++lv)
        for (int ph = 0; ph < PHASES; ++ph) {
            double arm = wave01(double(ph) / PHASES - turn);
            colors[1 + lv * PHASES + ph] =
                a.colors[a.colors_of(0).at(double(lv) / (LEVELS - 1) * (0.15 + 0.85 * arm * arm))];
        }
}

// A rocket and a burst of sparks on every beat, in turn in each ramp.
// Params: sparks (per burst).
void fireworks(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const int ramps = std::max<int>(1, a.ramps.size());
    std::vector<luz> lights(ramps, luz(out.w, out.h));
    const int per_burst = a.integer("sparks", 60);
    const double rise = 14, life = 56;
    // Burst k goes off on beat k; the first has just gone off at frame 0.
    const double now = frame + 10;
    for (int k = 0; k * a.beat <= now + rise; ++k) {
        double age = now - k * a.beat;
        if (age > life)
            continue;
        azar rnd(a.seed * 977 + k);
        double bx = rnd.range(60, out.w - 60), by = rnd.range(50, 150);
        luz &l = lights[k % ramps];
        if (age < 0) {  // the rocket going up
            double q = (age + rise) / rise, y = out.h + (by - out.h) * q;
            l.beam(bx, y, bx, y + 16, 2.5, 0.7);
            l.glow(bx, y, 4, 1);
            continue;
        }
        double fade = 1 - age / life;
        for (int i = 0; i < per_burst; ++i) {
            double ang = rnd.range(0, TAU), v = rnd.range(1.2, 3.4);
            auto at = [&](double t) {  // drag slows the sparks, gravity pulls
                double d = v * 28 * (1 - std::exp(-t / 28));
                return punto{bx + d * std::cos(ang), by + d * std::sin(ang) + 0.018 * t * t};
            };
            punto now = at(age), back = at(std::max(0.0, age - 5));
            l.beam(back.x, back.y, now.x, now.y, 2.2, 0.55 * fade);
            l.glow(now.x, now.y, 3, 0.9 * fade * fade);
        }
        l.glow(bx, by, 40 * (1 - fade) + 8, 0.8 * std::exp(-age / 6));
    }
    for (int r = 0; r < ramps; ++r)
        lights[r].onto(out, a.colors_of(r));
}

// Petals in rings around a star, every ring turning a step on the beat,
// neighbouring rings in opposite ways. Ramps: one per ring, inside out.
void kaleidoscope(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double cx = out.w / 2.0, cy = out.h / 2.0;
    const int rings = std::max<int>(1, a.ramps.size());
    const double kick = pulse(frame, a.beat, 4), step = stepped(frame, a.beat);
    for (int ring = rings - 1; ring >= 0; --ring) {
        int petals = 6 * (ring + 1);
        double r0 = 18 + ring * 34, r1 = r0 + 40 + 8 * kick;
        double turn =
            (ring % 2 ? -1 : 1) * step * TAU / (2 * petals) + (ring % 2 ? PI / petals : 0);
        double width = PI / petals * (0.7 + 0.2 * kick);
        const ramp &c = a.colors_of(ring);
        for (int i = 0; i < petals; ++i) {
            double ang = turn + TAU * i / petals;
            double mid = (r0 + r1) / 2;
            std::vector<punto> petal = {
                {cx + r0 * std::cos(ang), cy + r0 * std::sin(ang)},
                {cx + mid * std::cos(ang - width), cy + mid * std::sin(ang - width)},
                {cx + r1 * std::cos(ang), cy + r1 * std::sin(ang)},
                {cx + mid * std::cos(ang + width), cy + mid * std::sin(ang + width)},
            };
            out.fill_polygon(petal, c.at(0.35 + 0.45 * kick + 0.2 * (i % 2)));
            std::vector<punto> core = {
                {cx + (r0 + 8) * std::cos(ang), cy + (r0 + 8) * std::sin(ang)},
                {cx + mid * std::cos(ang - width * 0.4), cy + mid * std::sin(ang - width * 0.4)},
                {cx + (r1 - 8) * std::cos(ang), cy + (r1 - 8) * std::sin(ang)},
                {cx + mid * std::cos(ang + width * 0.4), cy + mid * std::sin(ang + width * 0.4)},
            };
            out.fill_polygon(core, c.at(0.75 + 0.25 * kick));
        }
    }
    out.fill_circle(cx, cy, 14 + 6 * kick, a.colors_of(0).at(1.0));
}

namespace {

// Smooth value noise on a lattice, 0..1, the same for the same seed.
double lattice(int x, int y, unsigned seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double noise(double x, double y, unsigned seed)
{
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

double turbulence(double x, double y, unsigned seed)
{
    return 0.55 * noise(x, y, seed) + 0.3 * noise(x * 2.1, y * 2.1, seed + 1) +
           0.15 * noise(x * 4.3, y * 4.3, seed + 2);
}

}  // namespace

// Flames licking up from the floor, the fire leaping on each beat. Ramp 0,
// dark red to white. Params: height (of the flames, 0..1 of the frame).
void fire(const animacion &a, int frame, lienzo &out, flc::palette &)
{
    const double height = a.number("height", 0.75), kick = pulse(frame, a.beat, 4);
    const double rise = frame * 0.09;  // the pattern climbs: flames move up
    for (int x = 0; x < out.w; ++x) {
        double u = double(x) / out.w;
        // Tongues: taller in the middle, swaying with a slow noise.
        double tongue = height * (0.55 + 0.45 * std::sin(PI * u)) *
                        (0.75 + 0.5 * noise(x * 0.025, frame * 0.03, a.seed + 9));
        tongue *= 0.9 + 0.2 * kick;
        for (int y = 0; y < out.h; ++y) {
            double v = 1 - double(y) / out.h;  // 0 at the floor
            if (v > tongue * 1.4)
                continue;
            double t = turbulence(x * 0.035, y * 0.022 + rise, a.seed);
            double heat = 0.95 - v / tongue - 0.8 * (t - 0.35);
            if (heat > 0.04)
                out.px[static_cast<size_t>(y) * out.w + x] =
                    static_cast<uint8_t>(a.colors_of(0).at(heat));
        }
    }
}
