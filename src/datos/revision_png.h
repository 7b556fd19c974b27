// The check of a song's label.png before anything decodes it. A picture is
// a player's file: a small file may claim a picture of 100,000 x 100,000
// pixels (40 GB once decoded), and a damaged one may stop anywhere. So its
// size, its header's dimensions and every chunk's length and checksum are
// read first, and only a picture that passes is handed to the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The most bytes a label.png may hold, and its largest side in pixels: a
// label is shown at most 300 pixels high, and one of 1024 x 1024 takes
// 4 MB once decoded.
constexpr size_t PNG_BYTES_MAXIMO = 4u << 20;
constexpr int PNG_LADO_MAXIMO = 1024;

// Empty when the bytes are a PNG picture within those bounds whose chunks
// are whole and undamaged; otherwise why it is refused ("it is 100000 x
// 100000 pixels, more than 1024 x 1024").
std::string revisar_png(const uint8_t *bytes, size_t largo);
