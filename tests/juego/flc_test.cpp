// The FLC writer, checked by playing what it writes with Allegro's own FLI
// player: every frame's pixels and palette must come back as encoded.
#include "flc.h"
#include "flc_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

struct frame {
    flc::pixels pixels;
    flc::palette colors;
};

flc::palette gradient(int shift)
{
    flc::palette p;
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 3 + shift) & 255),
                static_cast<uint8_t>(255 - i)};
    return p;
}

std::string temp_path(const std::string &name)
{
    return "/tmp/video_flc_" + std::to_string(getpid()) + "_" + name + ".flc";
}

// Encodes, checks the layout, decodes with Allegro and compares each frame.
// Returns the layout so a test can also look at the chunks chosen.
flc_layout round_trip(const std::string &name, int w, int h, const std::vector<frame> &frames)
{
    flc::encoder enc(w, h);
    for (const frame &f : frames)
        enc.add_frame(f.pixels, f.colors);
    std::string path = temp_path(name);
    EXPECT_TRUE(enc.write(path));
    flc_layout layout = read_layout(read_file(path));
    EXPECT_EQ(layout.problem, "");
    EXPECT_EQ(layout.frames, static_cast<int>(frames.size()));
    EXPECT_EQ(layout.width, w);
    EXPECT_EQ(layout.height, h);

    decoded_animation a = decode_with_allegro(path, static_cast<int>(frames.size()), false);
    decoded_animation looped = decode_with_allegro(path, static_cast<int>(frames.size()), true);
    std::remove(path.c_str());
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.width, w);
    EXPECT_EQ(a.height, h);
    EXPECT_EQ(a.frames.size(), frames.size());
    EXPECT_TRUE(a.eof) << "Allegro plays exactly the frames encoded";
    for (size_t f = 0; f < std::min(a.frames.size(), frames.size()); ++f) {
        const decoded_frame &got = a.frames[f];
        size_t bad = 0, first_bad = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i)
            if (got.pixels[i] != frames[f].pixels[i] && bad++ == 0)
                first_bad = i;
        EXPECT_EQ(bad, 0u) << name << " frame " << f << ": first wrong pixel at x " << first_bad % w
                           << " y " << first_bad / w;
        int bad_colors = 0;
        for (int i = 0; i < 256; ++i) {
            const flc::color &c = frames[f].colors[i];
            if (got.colors[i].r != c.r >> 2 || got.colors[i].g != c.g >> 2 ||
                got.colors[i].b != c.b >> 2)
                ++bad_colors;
        }
        EXPECT_EQ(bad_colors, 0) << name << " frame " << f;
        bool changed = f == 0 || frames[f].colors != frames[f - 1].colors;
        EXPECT_EQ(got.palette_dirty, changed) << name << " frame " << f;
    }
    EXPECT_EQ(looped.error, "");
    EXPECT_EQ(looped.rewound, frames.front().pixels) << "looping comes back to frame 0";
    return layout;
}

flc::pixels noise(int w, int h, std::mt19937 &rng)
{
    flc::pixels p(static_cast<size_t>(w) * h);
    for (auto &v : p)
        v = rng() & 255;
    return p;
}

TEST(flc_writer, unchanged_frames_are_empty_frames)
{
    std::mt19937 rng(1);
    frame a{noise(64, 20, rng), gradient(0)};
    flc_layout l = round_trip("still", 64, 20, {a, a, a});
    ASSERT_EQ(l.chunk_types.size(), 3u);
    EXPECT_EQ(l.chunk_types[0], (std::vector<int>{flc::CHUNK_COLOR_256, flc::CHUNK_COPY}));
    EXPECT_TRUE(l.chunk_types[1].empty());
    EXPECT_TRUE(l.chunk_types[2].empty());
    EXPECT_EQ(l.frame_sizes[1], 16u);
}

// One pixel changed at a time, in the corners, at a line's last pixel and
// far along a line (a column skip longer than a byte).
TEST(flc_writer, one_pixel_changes_are_small_deltas)
{
    struct spot {
        int w, h, x, y;
    };
    const spot spots[] = {
        {360, 8, 0, 0},   {360, 8, 359, 7}, {360, 8, 300, 3}, {360, 8, 1, 4},   {361, 8, 360, 2},
        {361, 8, 359, 2}, {361, 8, 0, 7},   {361, 8, 255, 0}, {7, 5, 6, 4},     {7, 5, 5, 0},
        {2, 3, 1, 1},     {600, 2, 599, 1}, {600, 2, 512, 0}, {600, 2, 257, 1},
    };
    for (const spot &s : spots) {
        std::string name = std::to_string(s.w) + "x" + std::to_string(s.h) + "_at_" +
                           std::to_string(s.x) + "_" + std::to_string(s.y);
        flc::pixels base(static_cast<size_t>(s.w) * s.h, 9);
        frame a{base, gradient(0)};
        frame b = a;
        b.pixels[static_cast<size_t>(s.y) * s.w + s.x] = 200;
        frame c = b;
        c.pixels[static_cast<size_t>(s.y) * s.w + s.x] = 9;  // and back
        flc_layout l = round_trip(name, s.w, s.h, {a, b, c, c});
        ASSERT_EQ(l.chunk_types.size(), 4u) << name;
        if (s.w * s.h > 16) {  // tinier frames may well be smaller as BRUN
            EXPECT_EQ(l.chunk_types[1], std::vector<int>{flc::CHUNK_DELTA_FLC}) << name;
        }
        EXPECT_LE(l.frame_sizes[1], 48u) << name;
        EXPECT_TRUE(l.chunk_types[3].empty()) << name;
    }
}

TEST(flc_writer, full_changes_fall_back_to_whole_frames)
{
    std::mt19937 rng(2);
    flc::pixels flat(100 * 30, 77);
    std::vector<frame> frames = {{noise(100, 30, rng), gradient(0)},
                                 {noise(100, 30, rng), gradient(0)},
                                 {flat, gradient(0)},
                                 {noise(100, 30, rng), gradient(0)}};
    flc_layout l = round_trip("full", 100, 30, frames);
    ASSERT_EQ(l.chunk_types.size(), 4u);
    EXPECT_EQ(l.chunk_types[1], std::vector<int>{flc::CHUNK_COPY});  // noise: raw is smallest
    EXPECT_EQ(l.chunk_types[2], std::vector<int>{flc::CHUNK_BRUN});  // one colour: runs
    EXPECT_LT(l.frame_sizes[2], 30u * 4 + 30);
}

// Sparse random edits, runs of one colour and rectangles, at even and odd
// widths down to one pixel: whatever the encoder picks must decode right.
TEST(flc_writer, random_edits_round_trip_at_any_width)
{
    for (int w : {1, 2, 3, 5, 37, 254, 255, 256, 257, 360, 361}) {
        const int h = 12;
        std::mt19937 rng(w);
        std::vector<frame> frames;
        frame cur{flc::pixels(static_cast<size_t>(w) * h, 0), gradient(0)};
        frames.push_back(cur);
        for (int f = 0; f < 25; ++f) {
            int edits = rng() % 6;
            for (int e = 0; e < edits; ++e) {
                int x0 = rng() % w, y0 = rng() % h;
                int x1 = std::min(w, x0 + 1 + static_cast<int>(rng() % 9));
                int y1 = std::min(h, y0 + 1 + static_cast<int>(rng() % 3));
                uint8_t v = rng() & 255;
                bool flat = rng() & 1;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        cur.pixels[static_cast<size_t>(y) * w + x] = flat ? v : rng() & 255;
            }
            frames.push_back(cur);
        }
        round_trip("edits_" + std::to_string(w), w, h, frames);
    }
}

TEST(flc_writer, palette_changes_mid_animation)
{
    std::mt19937 rng(3);
    frame a{noise(40, 10, rng), gradient(0)};
    frame b = a;
    b.colors[0] = {10, 20, 30};  // first entry
    frame c = b;
    c.colors = gradient(50);  // nearly all
    frame d = c;
    d.colors[255] = {255, 255, 255};  // last entry, with a pixel change too
    d.pixels[17] ^= 0x55;
    frame e = d;
    e.colors[100] = {1, 2, 3};
    e.colors[102] = {4, 5, 6};  // two runs in one chunk
    flc_layout l = round_trip("palette", 40, 10, {a, b, c, d, e, e});
    ASSERT_EQ(l.chunk_types.size(), 6u);
    EXPECT_EQ(l.chunk_types[1], std::vector<int>{flc::CHUNK_COLOR_256});
    EXPECT_EQ(l.chunk_types[3], (std::vector<int>{flc::CHUNK_COLOR_256, flc::CHUNK_DELTA_FLC}));
    EXPECT_LT(l.frame_sizes[1], 40u);
    EXPECT_TRUE(l.chunk_types[5].empty());
}

TEST(flc_writer, odd_payloads_are_padded)
{
    // A palette chunk of one entry has a 7-byte payload; a frame after it must
    // still be read from the right place.
    flc::pixels p(4 * 4, 1);
    frame a{p, gradient(0)};
    frame b = a;
    b.colors[7] = {9, 9, 9};
    b.pixels[5] = 3;
    frame c = b;
    c.pixels[10] = 4;
    flc_layout l = round_trip("padding", 4, 4, {a, b, c});
    EXPECT_EQ(l.problem, "");
}

TEST(flc_writer, writing_to_a_missing_folder_fails)
{
    flc::encoder enc(2, 2);
    enc.add_frame(flc::pixels(4, 0), gradient(0));
    EXPECT_FALSE(enc.write("/nonexistent-folder/x.flc"));
    EXPECT_THROW(enc.add_frame(flc::pixels(3, 0), gradient(0)), std::invalid_argument);
}

}  // namespace
