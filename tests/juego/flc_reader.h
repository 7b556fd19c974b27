// Test helpers: a walk over an FLC file's structure, independent of the
// writer, and a decode of every frame through Allegro's FLI player.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// What the byte layout says; `problem` is empty when the layout is sound.
struct flc_layout {
    std::string problem;
    int frames = 0, width = 0, height = 0;
    std::vector<std::vector<int>> chunk_types;  // per frame, in order
    std::vector<uint32_t> frame_sizes;
};
flc_layout read_layout(const std::vector<uint8_t> &file);
std::vector<uint8_t> read_file(const std::string &path);

// One decoded frame: indices and the 6-bit palette Allegro holds after it.
struct decoded_frame {
    std::vector<uint8_t> pixels;
    PALETTE colors;
    bool palette_dirty;
};
// Opens path with open_fli and reads `count` frames with next_fli_frame(0);
// `error` tells what went wrong (empty when all is well). Then, with rewind,
// one next_fli_frame(1) whose frame goes to `rewound`; without, `eof` is set
// when the next two next_fli_frame(0) both answer FLI_EOF.
struct decoded_animation {
    std::string error;
    int width = 0, height = 0;
    std::vector<decoded_frame> frames;
    bool eof = false;
    // next_fli_frame(1) after the last frame: the frame it gave.
    std::vector<uint8_t> rewound;
};
decoded_animation decode_with_allegro(const std::string &path, int count, bool rewind);
