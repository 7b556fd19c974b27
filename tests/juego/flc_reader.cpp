// Test helpers (see flc_reader.h): the FLC layout walk and the decode of
// every frame through Allegro's FLI player.
#include "flc_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
// FLC fields are little-endian: bytes 0x12 then 0xAF read as 0xAF12, and get32 joins two such
// halves, low half first.
unsigned get16(const std::vector<uint8_t> &d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t get32(const std::vector<uint8_t> &d, size_t at)
{
    return get16(d, at) | (get16(d, at + 2) << 16);
}

// Copies row by row through line[], so any padding between rows is left out: one byte per pixel,
// w*h bytes, top row first.
std::vector<uint8_t> bitmap_pixels(BITMAP *b)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < b->h; ++y)
        out.insert(out.end(), b->line[y], b->line[y] + b->w);
    return out;
}
}  // namespace

// A file that cannot be opened gives an empty vector, which read_layout reports as shorter than a
// header.
std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

flc_layout read_layout(const std::vector<uint8_t> &d)
{
    flc_layout l;
    // The header is 128 bytes; the checks below stop at the first failing one, in this order.
    if (d.size() < 128) {
        l.problem = "shorter than a header";
        return l;
    }
    if (get32(d, 0) != d.size())
        l.problem = "header size " + std::to_string(get32(d, 0)) + " != file size " +
                    std::to_string(d.size());
    else if (get16(d, 4) != 0xAF12)
        l.problem = "not an FLC magic";
    else if (get16(d, 12) != 8)
        l.problem = "depth not 8";
    else if (get32(d, 80) != 128)
        l.problem = "frame 1 not at byte 128";
    if (!l.problem.empty())
        return l;
    l.frames = get16(d, 6);
    l.width = get16(d, 8);
    l.height = get16(d, 10);
    // Each frame starts with a 16-byte header: its size at +0, magic at +4, chunk count at +6, and
    // its chunks right after.
    size_t at = 128;
    for (int f = 0; f < l.frames; ++f) {
        if (at + 16 > d.size()) {
            l.problem = "frame " + std::to_string(f) + " past the end";
            return l;
        }
        uint32_t size = get32(d, at);
        if (get16(d, at + 4) != 0xF1FA) {
            l.problem = "frame " + std::to_string(f) + " magic " + std::to_string(get16(d, at + 4));
            return l;
        }
        // The header's offset at byte 84 must point at the second frame, so it is checked when the
        // walk reaches frame 1.
        if (f == 1 && get32(d, 84) != at) {
            l.problem = "second frame offset wrong";
            return l;
        }
        int chunks = get16(d, at + 6);
        size_t c = at + 16;
        std::vector<int> types;
        for (int i = 0; i < chunks; ++i) {
            uint32_t csize = get32(d, c);
            // Chunks must be padded to even sizes: a one-entry palette chunk, 6 header bytes plus
            // 7 payload bytes, must be written as 14.
            if (csize & 1) {
                l.problem = "odd chunk in frame " + std::to_string(f);
                return l;
            }
            types.push_back(get16(d, c + 4));
            c += csize;
        }
        // The chunk sizes must land exactly on the frame's end, so a frame with no chunks is 16
        // bytes.
        if (c != at + size) {
            l.problem = "chunks of frame " + std::to_string(f) + " do not add up to its size";
            return l;
        }
        l.chunk_types.push_back(types);
        l.frame_sizes.push_back(size);
        at += size;
    }
    if (at != d.size())
        l.problem = "bytes after the last frame (ring frame?)";
    return l;
}

decoded_animation decode_with_allegro(const std::string &path, int count, bool rewind)
{
    decoded_animation a;
    if (open_fli(path.c_str()) != FLI_OK || !fli_bitmap) {
        a.error = "open_fli failed on " + path;
        return a;
    }
    a.width = fli_bitmap->w;
    a.height = fli_bitmap->h;
    for (int f = 0; f < count; ++f) {
        // Clearing the player's dirty range before each frame makes palette_dirty tell only
        // whether this frame changed the palette.
        reset_fli_variables();
        int r = next_fli_frame(0);
        if (r != FLI_OK) {
            a.error = "next_fli_frame gave " + std::to_string(r) + " at frame " + std::to_string(f);
            break;
        }
        decoded_frame fr;
        fr.pixels = bitmap_pixels(fli_bitmap);
        for (int i = 0; i < 256; ++i)
            fr.colors[i] = fli_palette[i];
        fr.palette_dirty = fli_pal_dirty_from <= fli_pal_dirty_to;
        a.frames.push_back(fr);
    }
    // Once the player has answered FLI_EOF it stays there, even for a
    // looping call: the two endings are tried on separate openings.
    if (a.error.empty() && rewind) {
        // A looping read after the last frame starts over, so the frame it gives is compared with
        // frame 0.
        if (next_fli_frame(1) == FLI_OK)
            a.rewound = bitmap_pixels(fli_bitmap);
    } else if (a.error.empty()) {
        // Two FLI_EOF answers in a row show that the file has exactly count frames and that the
        // player stays at its end.
        a.eof = next_fli_frame(0) == FLI_EOF && next_fli_frame(0) == FLI_EOF;
    }
    close_fli();
    return a;
}
