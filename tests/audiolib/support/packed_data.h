// Offers: the game data the packed stream decoder reads (bit masks, band
// ends, divisors, the FFT plan's table addresses and the transform's
// constants), ours, shaped as an inverse MDCT of 256 coefficients, and the
// game's sine and cosine data they rely on.
#pragma once

#include <cstdint>

#include "tests/support/data_image.h"

namespace audiotest {

// Where the FFT plan's tables go.
inline constexpr uint32_t kFftCosTable = 0x80190100;
inline constexpr uint32_t kFftSinTable = 0x80190200;
inline constexpr uint32_t kFftPermTable = 0x80190300;

// Band b ends at 16 (b + 1); divisor i is i + 1; both gains are 1.
void write_packed_data(tftest::DataImageWriter d);

}  // namespace audiotest
