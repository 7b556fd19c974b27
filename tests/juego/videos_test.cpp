// The 28 background animations in the data tree: each plays in Allegro at the
// size the game draws, frame by frame as its description says; looping ones
// flow from their last frame back into the first; one-shots last about as
// long as the cues that show them.
#include "flc_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "carpeta_de_cancion.h"
#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "juego/video.h"

namespace {

// The room left of the note board: drawn at (100, 150), the board starts at
// x = 482 and the screen ends at y = 480.
const int MAX_WIDTH = 380, MAX_HEIGHT = 330;

// How long each file stays on screen in the songs' cue tables (ticks to the
// next cue; one frame per tick at most; 0 = until the song ends), whether
// those cues leave it looping, and the beat of the songs that show it.
struct use {
    int file;
    std::set<int> loops;     // 1 looping, 0 stopping on its last frame
    std::vector<int> ticks;  // one per cue that opens it
    std::set<int> beats;     // frames a beat, at a frame a tick
};

// Every file that a listed song's cues open, in file order, as the cues use it.
const std::vector<use> USES = [] {
    std::map<int, use> uses;
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        const std::string tempo = ajuste_de_cancion(CANCIONES[i].nombre, "score", "tempo");
        const int beat = tempo.empty() ? 0 : 60 * TICKS_POR_SEGUNDO / std::stoi(tempo);
        const tabla_de_senales &cues = SENALES[i];
        int loop = 0;
        for (int c = 0; c < cues.cuantas; ++c) {
            const senal_video &cue = cues.senales[c];
            // A file's number is the digits of its name.
            const char *digits = std::strpbrk(cue.archivo, "0123456789");
            const int file = digits ? std::atoi(digits) : -1;
            if (cue.bucle != MANTENER)
                loop = cue.bucle;
            use &u = uses.emplace(file, use{file, {}, {}, {}}).first->second;
            u.loops.insert(loop);
            u.ticks.push_back(c + 1 < cues.cuantas ? cues.senales[c + 1].cuadro - cue.cuadro : 0);
            u.beats.insert(beat);
        }
    }
    std::vector<use> in_order;
    for (const auto &file_use : uses)
        in_order.push_back(file_use.second);
    return in_order;
}();

void PrintTo(const use &u, std::ostream *os) { *os << "file " << u.file; }

std::string number(int file)
{
    char n[8];
    std::snprintf(n, sizeof n, "%02d", file);
    return n;
}

// The keys of a description that the file must agree with.
struct description {
    int width = 0, height = 0, frames = 0, beat = 0;
    bool loop = false;
};
description read_description(int file)
{
    std::ifstream in(std::string(TRASTES_SOURCE_DIR) + "/assets/video/fli" + number(file) + ".txt");
    description d;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        words >> key;
        if (key == "size")
            words >> d.width >> d.height;
        else if (key == "frames")
            words >> d.frames;
        else if (key == "loop")
            words >> d.loop;
        else if (key == "beat")
            words >> d.beat;
    }
    return d;
}

std::string video_path(int file)
{
    return std::string(TRASTES_DATA_DIR) + "/video/fli" + number(file) + ".fli";
}

size_t changed_pixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n;
}

size_t colour_change(const PALETTE &a, const PALETTE &b)
{
    size_t sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    return sum;
}

class every_video : public ::testing::TestWithParam<use> {};

TEST_P(every_video, plays_its_frames_at_its_size)
{
    const use &u = GetParam();
    description d = read_description(u.file);
    ASSERT_GT(d.frames, 0) << "no description for file " << u.file;
    flc_layout layout = read_layout(read_file(video_path(u.file)));
    ASSERT_EQ(layout.problem, "") << video_path(u.file);
    EXPECT_EQ(layout.frames, d.frames);

    decoded_animation a = decode_with_allegro(video_path(u.file), d.frames, false);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.width, d.width);
    EXPECT_EQ(a.height, d.height);
    EXPECT_LE(a.width, MAX_WIDTH);
    EXPECT_LE(a.height, MAX_HEIGHT);
    EXPECT_EQ(a.frames.size(), static_cast<size_t>(d.frames));
    EXPECT_TRUE(a.eof) << "more frames than the description says";
    for (size_t f = 0; f < a.frames.size(); ++f) {
        size_t shown = a.frames[f].pixels.size() -
                       std::count(a.frames[f].pixels.begin(), a.frames[f].pixels.end(), 0);
        EXPECT_GT(shown, a.frames[f].pixels.size() / 200)
            << "frame " << f << " is all but transparent";
    }
    // Colours come from the animation itself: a smooth palette, not a few
    // entries.
    int distinct = 0;
    const PALETTE &p = a.frames.front().colors;
    for (int i = 1; i < 256; ++i)
        distinct += p[i].r != p[i - 1].r || p[i].g != p[i - 1].g || p[i].b != p[i - 1].b;
    EXPECT_GT(distinct, 48);
}

TEST_P(every_video, loops_seamlessly_or_lasts_as_long_as_its_cues)
{
    const use &u = GetParam();
    description d = read_description(u.file);
    EXPECT_EQ(u.loops, std::set<int>{d.loop})
        << "the cues decide whether file " << u.file << " loops";
    // Paced by the beat of the songs that show it, so it moves with the music.
    EXPECT_EQ(u.beats, std::set<int>{d.beat}) << "file " << u.file;
    if (!d.loop) {
        // A one-shot stops on its last frame: in every cue that shows it,
        // not cut off before four fifths of it, not standing still for more
        // than half of the cue.
        for (int ticks : u.ticks)
            if (ticks > 0) {
                EXPECT_LE(d.frames * 4, ticks * 5) << "file " << u.file << ", a cue of " << ticks;
                EXPECT_GE(d.frames * 2, ticks) << "file " << u.file << ", a cue of " << ticks;
            }
        return;
    }
    decoded_animation a = decode_with_allegro(video_path(u.file), d.frames, true);
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(a.frames.size(), static_cast<size_t>(d.frames));
    EXPECT_EQ(a.rewound, a.frames.front().pixels) << "looping restarts at frame 0";
    // The step from the last frame to the first is no bigger than the steps
    // inside the animation, in pixels and in colours (some animations move
    // by colour cycling alone).
    size_t largest = 0, largest_colours = 0;
    for (size_t f = 1; f < a.frames.size(); ++f) {
        largest = std::max(largest, changed_pixels(a.frames[f - 1].pixels, a.frames[f].pixels));
        largest_colours =
            std::max(largest_colours, colour_change(a.frames[f - 1].colors, a.frames[f].colors));
    }
    size_t wrap = changed_pixels(a.frames.back().pixels, a.frames.front().pixels);
    size_t wrap_colours = colour_change(a.frames.back().colors, a.frames.front().colors);
    EXPECT_LE(wrap, largest) << "file " << u.file << " jumps when it loops";
    EXPECT_LE(wrap_colours, largest_colours)
        << "file " << u.file << "'s colours jump when it loops";
    EXPECT_GT(largest + largest_colours, 0u) << "file " << u.file << " does not move";
    // A loop is made of whole beats of its song, so the pulse carries on.
    ASSERT_GT(d.beat, 0) << "file " << u.file;
    EXPECT_EQ(d.frames % d.beat, 0) << "file " << u.file;
}

INSTANTIATE_TEST_SUITE_P(videos,
                         every_video,
                         ::testing::ValuesIn(USES),
                         [](const ::testing::TestParamInfo<use> &i) {
                             return "fli" + number(i.param.file);
                         });

TEST(videos, all_28_are_there_and_the_set_is_of_reasonable_size)
{
    size_t total = 0;
    for (int file = 0; file < 28; ++file) {
        std::vector<uint8_t> bytes = read_file(video_path(file));
        EXPECT_FALSE(bytes.empty()) << video_path(file);
        total += bytes.size();
    }
    EXPECT_EQ(USES.size(), 28u) << "an animation that no cue shows";
    EXPECT_LT(total, 48u << 20);
}

}  // namespace
