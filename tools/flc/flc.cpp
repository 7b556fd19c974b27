// FLC writer: see flc.h. Byte layout, all little-endian:
//   header (128 bytes) | frame 1 | frame 2 | ...
//   frame = u32 size, u16 0xF1FA, u16 chunk count, 8 zero bytes, chunks
//   chunk = u32 size (header and pad included), u16 type, payload [, pad]
#include "flc.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace flc {
namespace {

// Longest run a signed count byte can describe in either direction.
const int MAX_RUN = 127;
// Largest column skip a DELTA_FLC packet can hold in its skip byte.
const int MAX_SKIP = 255;
// Unchanged pixels between two changed ones are rewritten when the gap is at
// most this: a new packet would cost the same two bytes.
const int BRIDGED_GAP = 2;

void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void set16(std::vector<uint8_t> &out, size_t at, unsigned v)
{
    out[at] = v & 0xFF;
    out[at + 1] = (v >> 8) & 0xFF;
}

void set32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    set16(out, at, v & 0xFFFF);
    set16(out, at + 2, v >> 16);
}

// Appends a chunk: header, payload and, for an odd payload, one pad byte
// that the size counts (an odd chunk would shift every chunk after it).
void put_chunk(std::vector<uint8_t> &frame, uint16_t type, const std::vector<uint8_t> &payload)
{
    size_t padded = payload.size() + (payload.size() & 1);
    put32(frame, static_cast<uint32_t>(CHUNK_HEADER_SIZE + padded));
    put16(frame, type);
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (payload.size() & 1)
        frame.push_back(0);
}

// One line of BRUN: a packet count byte, then packets of a signed count:
// positive n = the next byte n times, negative n = the next -n bytes as they are.
void brun_line(std::vector<uint8_t> &out, const uint8_t *line, int width)
{
    size_t count_at = out.size();
    out.push_back(0);
    int packets = 0;
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < MAX_RUN && line[x + run] == line[x])
            ++run;
        if (run >= 3 || run == width - x) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(line[x]);
            x += run;
        } else {
            // Literal bytes up to the next run of three.
            int start = x;
            while (x < width && x - start < MAX_RUN) {
                if (x + 2 < width && line[x] == line[x + 1] && line[x] == line[x + 2])
                    break;
                ++x;
            }
            out.push_back(static_cast<uint8_t>(-(x - start)));
            out.insert(out.end(), line + start, line + x);
        }
        ++packets;
    }
    // Decoders go by the width; the count is kept exact while it fits.
    out[count_at] = packets <= 255 ? static_cast<uint8_t>(packets) : 0;
}

struct segment {
    int start, end;  // pixels [start, end), an even number of them
};

// The pixels of one line that a DELTA_FLC line must rewrite, as segments of
// whole words inside [0, limit); limit is even.
std::vector<segment> changed_segments(const uint8_t *before, const uint8_t *now, int limit)
{
    std::vector<segment> words;
    int x = 0;
    while (x < limit) {
        if (before[x] == now[x]) {
            ++x;
            continue;
        }
        // A run of changed pixels, grown over gaps of up to BRIDGED_GAP.
        segment s{x, x + 1};
        for (int probe = s.end; probe < limit && probe - s.end <= BRIDGED_GAP; ++probe)
            if (before[probe] != now[probe])
                s.end = probe + 1;
        x = s.end;
        // Merge with the segment before when they touch, and make the length
        // even: grow rightwards, or leftwards at the end of the line (limit
        // is even, so this ends at the latest with the whole line).
        for (;;) {
            if (!words.empty() && s.start <= words.back().end + BRIDGED_GAP) {
                s.start = words.back().start;
                s.end = std::max(s.end, words.back().end);
                words.pop_back();
            }
            if (((s.end - s.start) & 1) == 0)
                break;
            if (s.end < limit)
                ++s.end;
            else
                --s.start;
        }
        x = std::max(x, s.end);
        words.push_back(s);
    }
    return words;
}

// Packets for one segment of words: column skip byte, then a signed count:
// positive n = n words as they are, negative n = the next word -n times.
void delta_packets(
    std::vector<uint8_t> &out, int &packets, const uint8_t *line, segment s, int &cursor)
{
    // A skip longer than a byte can hold goes through filler packets that
    // rewrite one unchanged word each.
    while (s.start - cursor > MAX_SKIP) {
        int at = cursor + MAX_SKIP - 2;
        out.push_back(MAX_SKIP - 2);
        out.push_back(1);
        out.push_back(line[at]);
        out.push_back(line[at + 1]);
        cursor = at + 2;
        ++packets;
    }
    int x = s.start;
    bool first = true;
    while (x < s.end) {
        int skip = first ? x - cursor : 0;
        first = false;
        auto word_at = [&](int p) { return line[p] | (line[p + 1] << 8); };
        int repeat = 1;
        while (x + 2 * repeat < s.end && repeat < MAX_RUN && word_at(x + 2 * repeat) == word_at(x))
            ++repeat;
        out.push_back(static_cast<uint8_t>(skip));
        if (repeat >= 3) {
            out.push_back(static_cast<uint8_t>(-repeat));
            out.push_back(line[x]);
            out.push_back(line[x + 1]);
            x += 2 * repeat;
        } else {
            int start = x;
            while (x < s.end && (x - start) / 2 < MAX_RUN) {
                if (x + 4 < s.end && word_at(x) == word_at(x + 2) && word_at(x) == word_at(x + 4))
                    break;
                x += 2;
            }
            out.push_back(static_cast<uint8_t>((x - start) / 2));
            out.insert(out.end(), line + start, line + x);
        }
        ++packets;
    }
    cursor = s.end;
}

}  // namespace

std::vector<uint8_t> encode_color_256(const palette *before, const palette &now)
{
    // Packets of (entries to skip, entries to set (0 = 256), rgb...): one
    // packet per run of changed entries.
    std::vector<uint8_t> out;
    put16(out, 0);
    int packets = 0, next = 0, i = 0;
    while (i < 256) {
        if (before && (*before)[i] == now[i]) {
            ++i;
            continue;
        }
        int start = i;
        while (i < 256 && (!before || (*before)[i] != now[i]))
            ++i;
        out.push_back(static_cast<uint8_t>(start - next));
        out.push_back(static_cast<uint8_t>(i - start == 256 ? 0 : i - start));
        for (int c = start; c < i; ++c) {
            out.push_back(now[c].r);
            out.push_back(now[c].g);
            out.push_back(now[c].b);
        }
        next = i;
        ++packets;
    }
    if (packets == 0)
        return {};
    set16(out, 0, packets);
    return out;
}

std::vector<uint8_t> encode_brun(const pixels &frame, int width, int height)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        brun_line(out, frame.data() + static_cast<size_t>(y) * width, width);
    return out;
}

std::vector<uint8_t> encode_copy(const pixels &frame) { return frame; }

std::vector<uint8_t>
encode_delta_flc(const pixels &before, const pixels &now, int width, int height)
{
    // Words cover pixels [0, limit); an odd width's last pixel is set by a
    // "last byte" opcode word (0x8000 | value) ahead of the packet count.
    int limit = width & ~1;
    std::vector<uint8_t> out;
    put16(out, 0);
    int lines = 0, skipped = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t *was = before.data() + static_cast<size_t>(y) * width;
        const uint8_t *is = now.data() + static_cast<size_t>(y) * width;
        std::vector<segment> segs = changed_segments(was, is, limit);
        bool last_byte = (width & 1) && was[width - 1] != is[width - 1];
        if (segs.empty() && !last_byte) {
            ++skipped;
            continue;
        }
        if (skipped > 0)
            put16(out, static_cast<uint16_t>(-skipped));  // 0xC000 | -n: skip n lines
        skipped = 0;
        if (last_byte)
            put16(out, 0x8000 | is[width - 1]);
        size_t count_at = out.size();
        put16(out, 0);
        int packets = 0, cursor = 0;
        for (const segment &s : segs)
            delta_packets(out, packets, is, s, cursor);
        set16(out, count_at, packets);
        ++lines;
    }
    if (lines == 0)
        return {};
    set16(out, 0, lines);
    return out;
}

encoder::encoder(int width, int height, int ms_per_frame) : w(width), h(height), speed(ms_per_frame)
{
    if (w < 1 || h < 1 || w > 0xFFFF || h > 0xFFFF)
        throw std::invalid_argument("FLC frame size out of range");
}

void encoder::add_frame(const pixels &frame, const palette &colors)
{
    if (frame.size() != static_cast<size_t>(w) * h)
        throw std::invalid_argument("FLC frame of the wrong size");
    if (frame_count == 0xFFFF)
        throw std::length_error("too many FLC frames");
    std::vector<uint8_t> chunks;
    int count = 0;
    std::vector<uint8_t> pal = encode_color_256(frame_count ? &last_colors : nullptr, colors);
    if (!pal.empty()) {
        put_chunk(chunks, CHUNK_COLOR_256, pal);
        ++count;
    }
    std::vector<uint8_t> brun = encode_brun(frame, w, h);
    if (frame_count == 0) {
        if (brun.size() < frame.size())
            put_chunk(chunks, CHUNK_BRUN, brun);
        else
            put_chunk(chunks, CHUNK_COPY, encode_copy(frame));
        ++count;
    } else {
        std::vector<uint8_t> delta = encode_delta_flc(last_frame, frame, w, h);
        if (!delta.empty()) {
            if (delta.size() <= brun.size() && delta.size() <= frame.size())
                put_chunk(chunks, CHUNK_DELTA_FLC, delta);
            else if (brun.size() <= frame.size())
                put_chunk(chunks, CHUNK_BRUN, brun);
            else
                put_chunk(chunks, CHUNK_COPY, encode_copy(frame));
            ++count;
        }
    }
    if (frame_count == 1)
        second_frame_offset = static_cast<uint32_t>(HEADER_SIZE + body.size());
    put32(body, static_cast<uint32_t>(FRAME_HEADER_SIZE + chunks.size()));
    put16(body, FRAME_MAGIC);
    put16(body, count);
    for (int i = 0; i < 8; ++i)
        body.push_back(0);
    body.insert(body.end(), chunks.begin(), chunks.end());
    last_frame = frame;
    last_colors = colors;
    ++frame_count;
}

std::vector<uint8_t> encoder::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(HEADER_SIZE + body.size());
    out.resize(HEADER_SIZE, 0);
    set32(out, 0, static_cast<uint32_t>(HEADER_SIZE + body.size()));
    set16(out, 4, FLC_MAGIC);
    set16(out, 6, frame_count);
    set16(out, 8, w);
    set16(out, 10, h);
    set16(out, 12, 8);      // bits per pixel
    set16(out, 14, 3);      // flags: file finished and closed
    set32(out, 16, speed);  // milliseconds per frame
    set16(out, 38, 1);      // square pixels
    set16(out, 40, 1);
    set32(out, 80, HEADER_SIZE);
    set32(out, 84, second_frame_offset ? second_frame_offset : HEADER_SIZE);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool encoder::write(const std::string &path) const
{
    std::vector<uint8_t> data = bytes();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace flc
