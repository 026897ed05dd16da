// Bit streams of packed clips and the block tables converted clips are built
// with.
//
// A bit address names one bit of guest memory: the top four bits are the
// address segment, the low 28 bits are 8 x the byte address's low 28 bits.
// Fields are read from the least significant bit of each big-endian word up
// and run on into the next word, so a field written at a bit address reads
// back from it.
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
inline constexpr uint32_t block_table_header_size(int32_t n) {
  return (4u * static_cast<uint32_t>(n) + 15u) & ~7u;
}

// Data-image constants of the quantising writers and the bit counts.
namespace bits_data {
inline constexpr uint32_t kStreamRounding = 0x800A9F78;  // R_s: stream_write_quant
inline constexpr uint32_t kWriteRounding = 0x800A9F88;   // R_w: quant_write
inline constexpr uint32_t kToleranceLimit = 0x800A9FB8;  // A_t: at or above it no bits are needed
inline constexpr uint32_t kToleranceBase = 0x800A9FBC;   // B_t
}  // namespace bits_data

// --- host forms the decoder shares ---
inline uint32_t bit_word_addr(uint32_t c) { return (c & 0xF0000000u) | ((c >> 3) & 0x01FFFFFCu); }
// The n bits at bit address c (n >= 32: the whole 32).
uint32_t peek_bits(const Guest& g, uint32_t c, uint32_t n);
// 2^n - 1 as the dequantiser divides by it: a signed 32-bit value for
// n < 32, 2^32 - 1 from 32 on.
float quant_levels(uint32_t n);
// range * (q / (2^n - 1)) + min; width 0 (a divisor of 0) gives min.
float dequantise(uint32_t q, uint32_t n, float min, float range);

// --- 9.120 (anim_bits.cpp) ---
uint32_t bitaddr_from_ptr(Guest& g, uint32_t addr);
uint32_t bitaddr_to_ptr(Guest& g, uint32_t c);
uint32_t bitaddr_to_word(Guest& g, uint32_t c);
uint32_t bits_peek(Guest& g, uint32_t c, uint32_t n);
void bits_write(Guest& g, uint32_t c, uint32_t n, uint32_t value);
uint32_t bits_read(Guest& g, uint32_t cursor, uint32_t n);
void bits_write_next(Guest& g, uint32_t cursor, uint32_t n, uint32_t value);
void quant_choose(Guest& g, uint32_t out, float min, float max, float tolerance);
float dequant_peek(Guest& g, uint32_t c, int32_t width, float min, float range);
void quant_write(Guest& g, uint32_t c, int32_t width, float min, float range, float value);
float dequant_read(Guest& g, uint32_t cursor, int32_t width, float min, float range);
void stream_write_quant(Guest& g, uint32_t cursor, int32_t width, float min, float range, float value);
void qarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count);
float qarray_get(Guest& g, uint32_t rec, int32_t i);
void uarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count);
uint32_t uarray_get(Guest& g, uint32_t rec, int32_t i);
void sarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count);
uint32_t sarray_get(Guest& g, uint32_t rec, int32_t i);
void qstream_init(Guest& g, uint32_t rec, uint32_t cursor, int32_t width, float min, float range);
float qstream_read(Guest& g, uint32_t rec);
void qstream_skip(Guest& g, uint32_t rec, int32_t k);
uint32_t bitstream_read(Guest& g, uint32_t cursor, uint32_t n);
void bitstream_skip(Guest& g, uint32_t cursor, uint32_t n);
void block_table_init(Guest& g, uint32_t table, int32_t n);
uint32_t block_table_append(Guest& g, uint32_t table, uint32_t src, uint32_t size);
int32_t bits_for_tolerance(Guest& g, float tolerance);
uint32_t bitaddr_bit(Guest& g, uint32_t c);
int32_t bits_needed(Guest& g, uint32_t v);

}  // namespace game::collision
