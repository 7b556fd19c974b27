/*
 * Rasterises filled shapes as palette indices into the 8-bit `lienzo` canvas and builds light in
 * the float buffer `v` of `luz`. The fill and line methods write `index` into `px`, clipped to the
 * `w` by `h` canvas. The `luz` methods add light with a smooth falloff, and overlapping lights
 * sum. `onto` then turns the summed light into ramp colours on a canvas, so every light must be
 * added before it is called.
 */
#include "lienzo.h"

#include <algorithm>

// Fills the half-open box [x0,x1) by [y0,y1), clamped to the canvas, so an inverted or fully
// off-canvas box fills nothing.
void lienzo::fill_rect(int x0, int y0, int x1, int y1, int index)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
}

void lienzo::fill_circle(double cx, double cy, double r, int index)
{
    fill_ellipse(cx, cy, r, r, index);
}

void lienzo::fill_ellipse(double cx, double cy, double rx, double ry, int index)
{
    // A zero or negative radius draws nothing.
    if (rx <= 0 || ry <= 0)
        return;
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(cy + ry)));
    for (int y = y0; y <= y1; ++y) {
        // Each row is sampled at its pixel centre, and rows whose centre falls outside the ellipse
        // are skipped.
        double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1)
            continue;
        double half = rx * std::sqrt(1 - dy * dy);
        // A pixel is filled when its centre x+0.5 lies within cx±half; e.g. cx=10, half=3 gives
        // xa=ceil(6.5)=7 and xb=floor(12.5)=12, covering centres 7.5 to 12.5.
        int xa = std::max(0, static_cast<int>(std::ceil(cx - half - 0.5)));
        int xb = std::min(w - 1, static_cast<int>(std::floor(cx + half - 0.5)));
        for (int x = xa; x <= xb; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
    }
}

// An even-odd scanline fill, sampled at pixel centres; fewer than three points draws nothing.
void lienzo::fill_polygon(const std::vector<punto> &points, int index)
{
    if (points.size() < 3)
        return;
    double top = points[0].y, bottom = points[0].y;
    for (const punto &p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    int y0 = std::max(0, static_cast<int>(std::floor(top)));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const punto &a = points[i], &b = points[(i + 1) % points.size()];
            // This half-open test on y makes a vertex lying on the scanline count for only one of
            // its two edges, and horizontal edges count for none, so the crossings stay paired.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // The sorted crossings pair up as inside spans; an odd one left over is ignored.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int xa = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5)));
            int xb = std::min(w - 1, static_cast<int>(std::floor(xs[i + 1] - 0.5)));
            for (int x = xa; x <= xb; ++x)
                px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
        }
    }
}

// Draws a thick segment as a rectangle; a zero-length segment becomes a dot of diameter
// `thickness`.
void lienzo::line(double x0, double y0, double x1, double y1, double thickness, int index)
{
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::hypot(dx, dy);
    if (len < 1e-9) {
        fill_circle(x0, y0, thickness / 2, index);
        return;
    }
    // (nx, ny) is the segment's unit normal scaled to half the thickness.
    double nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
    fill_polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
                 index);
}

// Adds amount*(1-d)^2, where d is the squared distance over r^2; e.g. halfway out, d=0.25 gives
// 0.5625*amount.
void luz::glow(double cx, double cy, double r, double amount)
{
    if (r <= 0)
        return;
    int x0 = std::max(0, static_cast<int>(cx - r)),
        x1 = std::min(w - 1, static_cast<int>(cx + r) + 1);
    int y0 = std::max(0, static_cast<int>(cy - r)),
        y1 = std::min(h - 1, static_cast<int>(cy + r) + 1);
    double inv = 1.0 / (r * r);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy)) * inv;
            if (d < 1)
                v[static_cast<size_t>(y) * w + x] += static_cast<float>(amount * (1 - d) * (1 - d));
        }
}

void luz::beam(double x0, double y0, double x1, double y1, double width, double amount)
{
    double half = width / 2;
    int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - half));
    int bx1 = std::min(w - 1, static_cast<int>(std::max(x0, x1) + half) + 1);
    int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - half));
    int by1 = std::min(h - 1, static_cast<int>(std::max(y0, y1) + half) + 1);
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            double px_ = x + 0.5 - x0, py = y + 0.5 - y0;
            // t projects the pixel onto the segment, clamped to its ends, so the falloff measures
            // distance to the nearest point and the ends come out rounded.
            double t = len2 > 0 ? std::clamp((px_ * dx + py * dy) / len2, 0.0, 1.0) : 0;
            double ex = px_ - t * dx, ey = py - t * dy;
            double d = (ex * ex + ey * ey) / (half * half);
            if (d < 1)
                v[static_cast<size_t>(y) * w + x] += static_cast<float>(amount * (1 - d) * (1 - d));
        }
}

// Scans the whole buffer; light fades linearly along the axis and with the square root of the
// off-axis tangent's share of tan(spread).
void luz::cone(double x, double y, double angle, double spread, double length, double amount)
{
    double ca = std::cos(angle), sa = std::sin(angle);
    for (int py = 0; py < h; ++py)
        for (int px_ = 0; px_ < w; ++px_) {
            double dx = px_ + 0.5 - x, dy = py + 0.5 - y;
            double along = dx * ca + dy * sa;
            if (along <= 0 || along > length)
                continue;
            double across = std::fabs(-dx * sa + dy * ca) / along;  // tangent of the angle off axis
            double edge = std::tan(spread);
            if (across >= edge)
                continue;
            double a = 1 - across / edge;
            v[static_cast<size_t>(py) * w + px_] +=
                static_cast<float>(amount * std::sqrt(a) * (1 - along / length));
        }
}

void luz::onto(lienzo &out, const ramp &r, double floor, double soft) const
{
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double l = v[static_cast<size_t>(y) * w + x];
            // Light at or below `floor` leaves the canvas pixel untouched.
            if (l <= floor)
                continue;
            // Within `soft` above `floor`, a pixel is drawn only once its level passes its 4x4
            // Bayer threshold; halfway through that band, 8 of every 16 pixels draw.
            if (soft > 0 && (l - floor) / soft < (BAYER[y & 3][x & 3] + 0.5) / 16)
                continue;
            out.px[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>(r.at((l - floor) / (1 - floor)));
        }
}

void luz::ring(double cx, double cy, double r, double width, double amount)
{
    double half = width / 2, outer = r + half;
    int x0 = std::max(0, static_cast<int>(cx - outer)),
        x1 = std::min(w - 1, static_cast<int>(cx + outer) + 1);
    int y0 = std::max(0, static_cast<int>(cy - outer)),
        y1 = std::min(h - 1, static_cast<int>(cy + outer) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // d is the signed distance from radius r in half-widths, so the light peaks on the
            // circle and reaches zero at r±half.
            double d = (std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r) / half;
            if (d > -1 && d < 1)
                v[static_cast<size_t>(y) * w + x] +=
                    static_cast<float>(amount * (1 - d * d) * (1 - d * d));
        }
}
