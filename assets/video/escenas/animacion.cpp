/*
 * Reads an animation description line by line into an animacion, writing each colors line's
 * gradient into the palette and recording its ramp. After the last line it copies the levels
 * setting into every ramp, then checks that the required settings are present and consistent.
 * Scenes later use the animacion's lookups: number and integer read the first word of a param
 * line, and colors_of picks a ramp by index.
 */
#include "animacion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

int ramp::at(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    // With levels above one, t snaps to the nearest of that many evenly spaced positions; for
    // example first 1, last 255, levels 5 and t 0.6 round to 0.5, giving entry 128.
    if (levels > 1)
        t = std::round(t * (levels - 1)) / (levels - 1);
    return first + static_cast<int>(std::lround(t * (last - first)));
}

double animacion::number(const std::string &key, double fallback) const
{
    auto it = params.find(key);
    // A missing key falls back; words after the first are ignored, and a non-numeric first word
    // makes std::stod throw.
    return it == params.end() || it->second.empty() ? fallback : std::stod(it->second[0]);
}

int animacion::integer(const std::string &key, int fallback) const
{
    // The fallback also passes through number, so it is rounded the same way as a file value.
    return static_cast<int>(std::lround(number(key, fallback)));
}

const ramp &animacion::colors_of(int n) const
{
    // With no colors lines, a default ramp over entries 1..255 is returned; it is static so the
    // reference outlives the call.
    static const ramp whole;
    if (ramps.empty())
        return whole;
    // Indices past the end clamp to the last ramp; a negative n converts to a huge size_t and also
    // gets the last one.
    return ramps[std::min<size_t>(n, ramps.size() - 1)];
}

namespace {

bool parse_color(const std::string &hex, flc::color &c)
{
    // Only exactly six hex digits pass, so stoul cannot throw and the value fits in 24 bits.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    unsigned long v = std::stoul(hex, nullptr, 16);
    c = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

// Spreads the colour stops evenly over entries first..last, blending
// linearly between neighbours.
void fill_ramp(flc::palette &pal, int first, int last, const std::vector<flc::color> &stops)
{
    for (int i = first; i <= last; ++i) {
        // pos runs from 0 to stops.size() - 1 across the entries; with entries 1..3 and two stops,
        // entry 2 gets pos 0.5, halfway between both colours. A one-entry ramp takes the first
        // stop.
        double pos = last == first ? 0 : double(i - first) / (last - first) * (stops.size() - 1);
        size_t k = std::min(static_cast<size_t>(pos), stops.size() - 1);
        size_t k2 = std::min(k + 1, stops.size() - 1);
        double f = pos - k;
        auto mix = [f](uint8_t a, uint8_t b) {
            // The uint8_t operands promote to int, so b - a may be negative when blending towards
            // a darker stop.
            return static_cast<uint8_t>(std::lround(a + (b - a) * f));
        };
        pal[i] = {mix(stops[k].r, stops[k2].r), mix(stops[k].g, stops[k2].g),
                  mix(stops[k].b, stops[k2].b)};
    }
}

}  // namespace

bool read_animacion(const std::string &path, animacion &a)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    // Resets the output so values from an earlier read do not survive; fields keep their defaults
    // unless a line sets them.
    a = animacion{};
    a.source = path;
    std::string text;
    int number = 0;
    auto fail = [&](const std::string &why) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), number, why.c_str());
        return false;
    };
    while (std::getline(in, text)) {
        ++number;
        // Text after '#' is dropped, and blank or comment-only lines are skipped.
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::string key;
        if (!(words >> key))
            continue;
        std::vector<std::string> v;
        for (std::string w; words >> w;)
            v.push_back(w);
        // The number conversions throw on non-numbers or out-of-range values; the catch reports
        // those with the line number.
        try {
            if (key == "scene" && v.size() == 1) {
                a.scene = v[0];
            } else if (key == "size" && v.size() == 2) {
                a.width = std::stoi(v[0]);
                a.height = std::stoi(v[1]);
            } else if (key == "frames" && v.size() == 1) {
                a.frames = std::stoi(v[0]);
            } else if (key == "loop" && v.size() == 1 && (v[0] == "0" || v[0] == "1")) {
                a.loop = v[0] == "1";
            } else if (key == "beat" && v.size() == 1) {
                a.beat = std::stoi(v[0]);
            } else if (key == "seed" && v.size() == 1) {
                a.seed = static_cast<unsigned>(std::stoul(v[0]));
            } else if (key == "hold" && v.size() == 1) {
                a.hold = std::stoi(v[0]);
            } else if (key == "levels" && v.size() == 1) {
                a.levels = std::stoi(v[0]);
            } else if (key == "colors" && v.size() >= 4) {
                ramp r{std::stoi(v[0]), std::stoi(v[1])};
                if (r.first < 1 || r.last > 255 || r.first > r.last)
                    return fail("colour entries must lie within 1..255");
                std::vector<flc::color> stops(v.size() - 2);
                for (size_t i = 2; i < v.size(); ++i)
                    if (!parse_color(v[i], stops[i - 2]))
                        return fail("colour '" + v[i] + "' is not six hex digits");
                // A later colors line overwrites any palette entries it shares with an earlier
                // one.
                fill_ramp(a.colors, r.first, r.last, stops);
                a.ramps.push_back(r);
            } else if (key == "param" && v.size() >= 2) {
                // A repeated param key replaces its earlier values.
                a.params[v[0]] = std::vector<std::string>(v.begin() + 1, v.end());
            } else {
                return fail("cannot understand '" + key + "' with " + std::to_string(v.size()) +
                            " values");
            }
        } catch (const std::exception &) {
            return fail("'" + key + "' wants numbers");
        }
    }
    // Done after the loop so a levels line anywhere in the file applies to every ramp.
    for (ramp &r : a.ramps)
        r.levels = a.levels;
    if (a.scene.empty())
        return fail("no scene named");
    if (a.width < 2 || a.height < 1 || a.frames < 1 || a.beat < 1 || a.hold < 1)
        return fail("size, frames, beat and hold must be positive");
    // For example, 40 frames with hold 2 pass, while 41 frames fail.
    if (a.loop && a.frames % a.hold)
        return fail("a loop's frames must be a multiple of its hold");
    return true;
}
