// The project's FLC writer: 8-bit frames with a 256-colour palette in, an
// Autodesk FLC animation (magic 0xAF12) out, laid out the way Allegro 4's
// FLI player reads it: frame 1 at byte 128 and complete, later frames as
// differences, every chunk padded to an even size, no prefix chunk and no
// ring frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flc {

// Chunk types written (and the subset Allegro understands that we use).
enum chunk_type : uint16_t {
    CHUNK_COLOR_256 = 4,  // palette packets, 8 bits per channel
    CHUNK_DELTA_FLC = 7,  // word-oriented line differences
    CHUNK_BRUN = 15,      // whole frame, byte run-length
    CHUNK_COPY = 16,      // whole frame, uncompressed
};

const uint16_t FLC_MAGIC = 0xAF12;
const uint16_t FRAME_MAGIC = 0xF1FA;
const int HEADER_SIZE = 128;
const int FRAME_HEADER_SIZE = 16;
const int CHUNK_HEADER_SIZE = 6;

struct color {
    uint8_t r = 0, g = 0, b = 0;  // 0..255; Allegro keeps the top 6 bits
    bool operator==(const color &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const color &o) const { return !(*this == o); }
};
using palette = std::array<color, 256>;

// One frame as the encoder sees it: width * height palette indices, row by row.
using pixels = std::vector<uint8_t>;

// Chunk payloads (without the 6-byte chunk header), exposed for the tests.
// Palette packets for the entries of `now` that differ from `before`
// (every entry when `before` is null); empty when nothing differs.
std::vector<uint8_t> encode_color_256(const palette *before, const palette &now);
std::vector<uint8_t> encode_brun(const pixels &frame, int width, int height);
std::vector<uint8_t> encode_copy(const pixels &frame);
// Differences from `before` to `now`; empty when the frames are equal.
std::vector<uint8_t>
encode_delta_flc(const pixels &before, const pixels &now, int width, int height);

class encoder {
public:
    // ms_per_frame goes into the header; the game ignores it and shows one
    // frame per drawn frame.
    encoder(int width, int height, int ms_per_frame = 25);

    // Appends one frame. The first frame is stored whole (palette + BRUN or
    // COPY); later ones store only what changed, by the smallest of
    // DELTA_FLC, BRUN and COPY, and no chunk at all when nothing changed.
    void add_frame(const pixels &frame, const palette &colors);

    int frames() const { return frame_count; }
    int width() const { return w; }
    int height() const { return h; }
    // The complete file, header sizes filled in.
    std::vector<uint8_t> bytes() const;
    // Writes bytes() to path; false when the file cannot be written.
    bool write(const std::string &path) const;

private:
    int w, h, speed;
    int frame_count = 0;
    uint32_t second_frame_offset = 0;
    std::vector<uint8_t> body;  // frames, starting at file offset 128
    pixels last_frame;
    palette last_colors{};
};

}  // namespace flc
