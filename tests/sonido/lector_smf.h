// A small Standard MIDI File reader for the music tests: the notes and
// settings of each track, with times in MIDI ticks.
#ifndef TESTS_MUSIC_SMF_H
#define TESTS_MUSIC_SMF_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// One event of a track; `tick` is absolute, the sum of every delta time before it in its track,
// and `data2` stays 0 for meta events and for events carrying a single data byte.
struct smf_event {
    long tick;
    int status;  // 0xFF for meta events
    int data1;   // meta: the type
    int data2;
    std::vector<uint8_t> meta;
};

struct smf_file {
    int format = 0;
    int division = 0;
    std::vector<std::vector<smf_event>> tracks;

    // Ticks only grow along a track because deltas are never negative, so each track's last event
    // is its latest; with no tracks or only empty ones the result is 0.
    long end_tick() const
    {
        long end = 0;
        for (const auto &track : tracks)
            if (!track.empty())
                end = std::max(end, track.back().tick);
        return end;
    }
    // Microseconds per quarter note of the first tempo event, or 0.
    long tempo() const
    {
        for (const auto &track : tracks)
            for (const smf_event &e : track)
                if (e.status == 0xFF && e.data1 == 0x51 && e.meta.size() == 3)
                    return (long(e.meta[0]) << 16) | (long(e.meta[1]) << 8) | e.meta[2];
        return 0;
    }
};

// Reads the header, then each MTrk chunk in turn. It throws std::runtime_error on a wrong tag, a
// chunk or meta length running past the bytes, a delta longer than four bytes, or a system status
// other than 0xFF.
inline smf_file smf_parse(const std::vector<uint8_t> &bytes)
{
    size_t at = 0;
    auto need = [&](size_t n) {
        if (at + n > bytes.size())
            throw std::runtime_error("truncated MIDI file");
    };
    auto number = [&](int n) {
        need(size_t(n));
        long value = 0;
        for (int i = 0; i < n; ++i)
            value = (value << 8) | bytes[at++];
        return value;
    };
    // Seven bits per byte, high bit set on every byte but the last: 81 00 gives 128.
    auto variable = [&]() {
        long value = 0;
        for (int i = 0; i < 4; ++i) {
            need(1);
            uint8_t byte = bytes[at++];
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        throw std::runtime_error("bad variable-length number");
    };
    smf_file file;
    need(14);
    if (std::string(bytes.begin(), bytes.begin() + 4) != "MThd")
        throw std::runtime_error("not a MIDI file");
    // Skips the tag and the header's length field. Format, track count and division are read from
    // the six bytes that follow.
    at = 8;
    file.format = int(number(2));
    long count = number(2);
    file.division = int(number(2));
    for (long t = 0; t < count; ++t) {
        need(8);
        if (std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4) != "MTrk")
            throw std::runtime_error("missing track");
        at += 4;
        size_t length = size_t(number(4));
        need(length);
        size_t end = at + length;
        std::vector<smf_event> track;
        long tick = 0;
        // Running status: a byte below 0x80 where a status is due reuses the last channel status.
        // Meta events leave it unchanged. Before any channel status it is 0, which reaches the
        // throw below.
        int running = 0;
        while (at < end) {
            tick += variable();
            need(1);
            int status = bytes[at];
            if (status & 0x80)
                ++at;
            else
                status = running;
            smf_event e{tick, status, 0, 0, {}};
            if (status == 0xFF) {
                e.data1 = int(number(1));
                long length = variable();
                need(size_t(length));
                e.meta.assign(bytes.begin() + long(at), bytes.begin() + long(at) + length);
                at += size_t(length);
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                e.data1 = int(number(1));
                running = status;
            } else if (status >= 0x80 && status < 0xF0) {
                e.data1 = int(number(1));
                e.data2 = int(number(1));
                running = status;
            } else {
                throw std::runtime_error("unsupported MIDI event");
            }
            track.push_back(e);
        }
        file.tracks.push_back(track);
    }
    return file;
}

// Loads the whole file into memory and parses it. A file that cannot be opened throws, as
// malformed bytes do.
inline smf_file smf_load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return smf_parse(bytes);
}

#endif
