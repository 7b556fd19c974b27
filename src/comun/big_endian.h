// Numbers as the game's files store them, most significant byte first: the
// chart's words, a datafile's fields, a MIDI file's chunks and tempos.
#pragma once

#include <cstdint>

// The unsigned number held in the `bytes` bytes (1 to 4) at b.
constexpr uint32_t big_endian(const uint8_t *b, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | b[i];
    return v;
}
