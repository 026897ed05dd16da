// The packed wave streams of the test cartridge: the decoder's game data
// (its tables, constants, code list, book, tree and pattern) and streams
// coded with them, block by block.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testcart/cart.h"

namespace testcart::sound {

// One coefficient of a block: its index (0..255) and quantized value.
struct PackedCoefficient {
  int32_t index;
  int16_t value;
};

struct PackedStreamDesc {
  uint32_t sample_rate = 22050;
  int32_t blocks = 0;
  // Every block's coefficients, in ascending index order; the rest are zero.
  std::vector<PackedCoefficient> coefficients;
};

// The stream as the decoder reads it: the header, then the bit stream in
// 16-bit words (with a word of padding for the code-tree reader's look-ahead).
Blob packed_stream(const PackedStreamDesc& d);

// The code tree's four codes (two bits each): a literal zero, the end of the
// block's coefficients, a 16-bit escape and the run of four zeros.
inline constexpr uint32_t kCodeZero = 0b00, kCodeEnd = 0b01, kCodeEscape = 0b10, kCodeFourZeros = 0b11;

// The decoder's game data at its guest addresses, with the book, tree,
// pattern and FFT tables in the arena, and the stream player's library sound.
void add_packed_wave_data(Cart& c);

}  // namespace testcart::sound
