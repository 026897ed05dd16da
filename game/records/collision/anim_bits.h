// The records and game data of game/collision/anim_bits.h's routines (anim bits): the guest words they read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

using guest::Field;
using guest::Guest;

// Widths of 32 or more read and write all 32 bits of a field (the cursor
// still moves by the width).
inline constexpr uint32_t kWholeWord = 32;

// Quantised values: q of width bits stands for range * q / (2^width - 1) + min.
// Passed by value in three consecutive argument words.
struct QuantParams {
  static constexpr Field<int32_t> width{0x00};
  static constexpr Field<float> min{0x04};
  static constexpr Field<float> range{0x08};
  static constexpr uint32_t size = 0x0C;
};

// Fixed-width elements; element i at bit address start + i * width.
struct QuantArray {
  static constexpr Field<uint32_t> start{0x00};
  static constexpr Field<int32_t> width{0x04};
  static constexpr Field<float> min{0x08};
  static constexpr Field<float> range{0x0C};
  static constexpr Field<int32_t> count{0x10};  // stored, never read
  static constexpr uint32_t size = 0x14;
};

struct QuantStream {
  static constexpr Field<uint32_t> cursor{0x00};  // bit address of the next value
  static constexpr Field<int32_t> width{0x04};
  static constexpr Field<float> min{0x08};
  static constexpr Field<float> range{0x0C};
  static constexpr uint32_t size = 0x10;
};

// An OffsetBlock under construction: offsets not yet known hold the marker.
inline constexpr uint32_t kUnfilledOffset = 0xDEADBEEF;
// offsets[0] of an n-entry table: the count and n + 1 offsets, rounded up to 8.
inline constexpr uint32_t block_table_header_size(int32_t n) { return (4u * static_cast<uint32_t>(n) + 15u) & ~7u; }

// Data-image constants of the quantising writers and the bit counts.
namespace bits_data {

inline constexpr uint32_t kStreamRounding = 0x800A9F78;  // R_s: stream_write_quant
inline constexpr uint32_t kWriteRounding = 0x800A9F88;   // R_w: quant_write
inline constexpr uint32_t kToleranceLimit = 0x800A9FB8;  // A_t: at or above it no bits are needed
inline constexpr uint32_t kToleranceBase = 0x800A9FBC;   // B_t
}  // namespace bits_data

// --- host forms the decoder shares ---
inline uint32_t bit_word_addr(uint32_t c) { return (c & 0xF0000000u) | ((c >> 3) & 0x01FFFFFCu); }

}  // namespace game::collision
