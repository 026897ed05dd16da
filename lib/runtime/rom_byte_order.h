// The byte order of a ROM file: its first word tells whether it is .z64
// (big-endian), .v64 (half-words swapped) or .n64 (words little-endian).
// The runtime and the port's ROM set-up both turn files into the big-endian
// image that digests and the kept copy are taken of.
#pragma once

#include <cstdint>
#include <span>

namespace rt {

// Turns the image big-endian in place; false, with the bytes untouched, when
// the first word is no ROM's (also for fewer than four bytes).
bool rom_to_big_endian(std::span<uint8_t> image);

}  // namespace rt
