// Block tables and the bit-stream utilities beside the keyframe decoder:
// guest 0x002803E4 .. 0x002816C8 (with the reader's own routines of
// anim_decode.cpp in between). Only the block tables and the reader are used
// by the game; the writers and arrays are the inverse of the stored format.
#include "game/collision/anim_bits.h"

#include <bit>
#include <cmath>

#include "game/collision/anim_decode.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "lib/guest/numeric.h"

namespace game::collision {

namespace {

uint32_t low_mask(uint32_t n) { return n >= kWholeWord ? 0xFFFFFFFFu : guest::shl32(1u, n) - 1u; }

// floor(levels * ((value - min) / range) + rounding), as the writers quantise.
// Converted through 64 bits so that a 32-bit field's upper half survives;
// only the low width bits are written.
uint32_t quantise(const Guest& g, uint32_t width, float min, float range, float value, uint32_t rounding) {
  const float x = (quant_levels(width) * ((value - min) / range)) + g.f32(rounding);
  return static_cast<uint32_t>(guest::f32_to_s64(std::floor(x)));
}

void array_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count) {
  g.write(rec, QuantArray::start, start);
  g.write(rec, QuantArray::width, width);
  g.write(rec, QuantArray::min, min);
  g.write(rec, QuantArray::range, range);
  g.write(rec, QuantArray::count, count);
}

// Bit address of element i; 32-bit arithmetic, as the game's.
uint32_t element_addr(const Guest& g, uint32_t rec, int32_t i) {
  return g.read(rec, QuantArray::start) +
         static_cast<uint32_t>(i) * static_cast<uint32_t>(g.read(rec, QuantArray::width));
}

uint32_t element_bits(const Guest& g, uint32_t rec, int32_t i) {
  return peek_bits(g, element_addr(g, rec, i), static_cast<uint32_t>(g.read(rec, QuantArray::width)));
}

}  // namespace

uint32_t peek_bits(const Guest& g, uint32_t c, uint32_t n) {
  const uint32_t w = bit_word_addr(c);
  const uint32_t s = c & 31u;
  const uint32_t w0 = g.u32(w);
  const uint32_t raw = s == 0 ? w0 : (w0 >> s) | (g.u32(w + 4) << (32u - s));
  return raw & low_mask(n);
}

float quant_levels(uint32_t n) {
  if (n >= kWholeWord) return static_cast<float>(0xFFFFFFFFu);
  return static_cast<float>(static_cast<int32_t>(guest::shl32(1u, n) - 1u));
}

float dequantise(uint32_t q, uint32_t n, float min, float range) {
  // deviation: a width of 0 divides 0 by 0 on the console (NaN); it stands for the bound min.
  if (n == 0) return min;
  return (range * (static_cast<float>(q) / quant_levels(n))) + min;
}

/// 0x002803E4 stream_write_quant: quant_write with the stream's rounding at
/// the cursor, which then moves by the width.
void stream_write_quant(Guest& g, uint32_t cursor, int32_t width, float min, float range, float value) {
  const uint32_t n = static_cast<uint32_t>(width);
  const uint32_t c = g.u32(cursor);
  bits_write(g, c, n, quantise(g, n, min, range, value, bits_data::kStreamRounding));
  g.write_u32(cursor, c + n);
}
GUEST_ROUTINE(stream_write_quant);

/// 0x0028072C bitaddr_to_ptr: the byte holding the bit.
uint32_t bitaddr_to_ptr(Guest&, uint32_t c) { return (c & 0xF0000000u) | ((c >> 3) & 0x01FFFFFFu); }
GUEST_ROUTINE(bitaddr_to_ptr);

/// 0x0028074C bitaddr_to_word: the word holding the bit.
uint32_t bitaddr_to_word(Guest&, uint32_t c) { return bit_word_addr(c); }
GUEST_ROUTINE(bitaddr_to_word);

/// 0x002807CC bits_write: the low n bits of value at bit address c; other
/// bits of the two words stay. Nothing advances.
void bits_write(Guest& g, uint32_t c, uint32_t n, uint32_t value) {
  // deviation: the console's mask (1 << (n & 31)) - 1 is 0 for n = 32, so a whole-word write
  // wrote nothing; widths of 32 and more write all 32 bits.
  const uint32_t mask = low_mask(n);
  const uint32_t v = value & mask;
  const uint32_t s = c & 31u;
  const uint32_t w = bit_word_addr(c);
  uint32_t w0 = g.u32(w), w1 = g.u32(w + 4);
  if (s == 0) {
    w0 = (w0 & ~mask) | v;
  } else {
    w0 = (w0 & ~(mask << s)) | (v << s);
    w1 = (w1 & ~(mask >> (32u - s))) | (v >> (32u - s));
  }
  g.write_u32(w, w0);
  g.write_u32(w + 4, w1);
}
GUEST_ROUTINE(bits_write);

/// 0x002808D0 bits_write_next: bits_write at the cursor, then cursor += n.
void bits_write_next(Guest& g, uint32_t cursor, uint32_t n, uint32_t value) {
  const uint32_t c = g.u32(cursor);
  bits_write(g, c, n, value);
  g.write_u32(cursor, c + n);
}
GUEST_ROUTINE(bits_write_next);

/// 0x00280974 quant_choose: the width that holds (max - min) in steps of
/// twice the tolerance, with min and the range.
void quant_choose(Guest& g, uint32_t out, float min, float max, float tolerance) {
  const float x = (max - min) / (tolerance + tolerance);
  const int32_t levels = x > 0.0f ? guest::f32_to_s32(std::ceil(x)) + 1 : guest::f32_to_s32(x) + 1;
  g.write(out, QuantParams::width, bits_needed(g, static_cast<uint32_t>(levels)));
  g.write(out, QuantParams::min, min);
  g.write(out, QuantParams::range, max - min);
}
GUEST_ROUTINE(quant_choose);

/// 0x00280A54 dequant_peek: the value at bit address c; nothing advances.
float dequant_peek(Guest& g, uint32_t c, int32_t width, float min, float range) {
  const uint32_t n = static_cast<uint32_t>(width);
  return dequantise(peek_bits(g, c, n), n, min, range);
}
GUEST_ROUTINE(dequant_peek);

/// 0x00280B04 quant_write: value quantised with the writer's rounding, its
/// low width bits at bit address c.
void quant_write(Guest& g, uint32_t c, int32_t width, float min, float range, float value) {
  const uint32_t n = static_cast<uint32_t>(width);
  bits_write(g, c, n, quantise(g, n, min, range, value, bits_data::kWriteRounding));
}
GUEST_ROUTINE(quant_write);

/// 0x00280D14 qarray_init: a QuantArray of dequantised elements.
void qarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count) {
  array_init(g, rec, start, width, min, range, count);
}
GUEST_ROUTINE(qarray_init);

/// 0x00280D44 qarray_get: element i dequantised.
float qarray_get(Guest& g, uint32_t rec, int32_t i) {
  return dequant_peek(g, element_addr(g, rec, i), g.read(rec, QuantArray::width), g.read(rec, QuantArray::min),
                      g.read(rec, QuantArray::range));
}
GUEST_ROUTINE(qarray_get);

/// 0x00280E20 uarray_init: a QuantArray of unsigned elements.
void uarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count) {
  array_init(g, rec, start, width, min, range, count);
}
GUEST_ROUTINE(uarray_init);

/// 0x00280E50 uarray_get: element i's bits.
uint32_t uarray_get(Guest& g, uint32_t rec, int32_t i) { return element_bits(g, rec, i); }
GUEST_ROUTINE(uarray_get);

/// 0x00280EC4 sarray_init: a QuantArray of signed elements.
void sarray_init(Guest& g, uint32_t rec, uint32_t start, int32_t width, float min, float range, int32_t count) {
  array_init(g, rec, start, width, min, range, count);
}
GUEST_ROUTINE(sarray_init);

/// 0x00280EF4 sarray_get: element i's bits with every bit from (width & 31)
/// up set.
uint32_t sarray_get(Guest& g, uint32_t rec, int32_t i) {
  //! faithful: the high bits are set whatever the element's top bit (no game code reads it).
  const uint32_t width = static_cast<uint32_t>(g.read(rec, QuantArray::width));
  return element_bits(g, rec, i) | guest::shl32(0xFFFFFFFFu, width);
}
GUEST_ROUTINE(sarray_get);

/// 0x00280F74 qstream_init: a QuantStream at bit address cursor.
void qstream_init(Guest& g, uint32_t rec, uint32_t cursor, int32_t width, float min, float range) {
  g.write(rec, QuantStream::cursor, cursor);
  g.write(rec, QuantStream::width, width);
  g.write(rec, QuantStream::min, min);
  g.write(rec, QuantStream::range, range);
}
GUEST_ROUTINE(qstream_init);

/// 0x00280FA0 qstream_read: the next value; the record's cursor advances.
float qstream_read(Guest& g, uint32_t rec) {
  static_assert(QuantStream::cursor.off == 0);  // the record is its own bit cursor
  return dequant_read(g, rec, g.read(rec, QuantStream::width), g.read(rec, QuantStream::min),
                      g.read(rec, QuantStream::range));
}
GUEST_ROUTINE(qstream_read);

/// 0x00281098 qstream_skip: k values.
void qstream_skip(Guest& g, uint32_t rec, int32_t k) {
  const uint32_t step = static_cast<uint32_t>(k) * static_cast<uint32_t>(g.read(rec, QuantStream::width));
  g.write(rec, QuantStream::cursor, g.read(rec, QuantStream::cursor) + step);
}
GUEST_ROUTINE(qstream_skip);

/// 0x002810B4 bitstream_read: bits_read under another name.
uint32_t bitstream_read(Guest& g, uint32_t cursor, uint32_t n) { return bits_read(g, cursor, n); }
GUEST_ROUTINE(bitstream_read);

/// 0x00281124 bitstream_skip: cursor += n.
void bitstream_skip(Guest& g, uint32_t cursor, uint32_t n) { g.write_u32(cursor, g.u32(cursor) + n); }
GUEST_ROUTINE(bitstream_skip);

/// 0x00281150 block_table_init: the count, offsets[0] past the header
/// (8-aligned) and the unfilled marker in offsets[1..n].
void block_table_init(Guest& g, uint32_t table, int32_t n) {
  g.write_u32(table, static_cast<uint32_t>(n));
  g.write_u32(table + 4, block_table_header_size(n));
  for (int32_t k = 1; k <= n; k++) g.write_u32(table + 4 + 4 * static_cast<uint32_t>(k), kUnfilledOffset);
}
GUEST_ROUTINE(block_table_init);

/// 0x00281198 block_table_append: the next entry of size bytes, copied from
/// src unless src is 0. Returns its address.
uint32_t block_table_append(Guest& g, uint32_t table, uint32_t src, uint32_t size) {
  const int32_t n = g.s32(table);
  auto offset = [&](int32_t k) { return table + 4 + 4 * static_cast<uint32_t>(k); };
  int32_t k = 0;
  if (g.u32(offset(0)) != kUnfilledOffset) {
    k = 1;
    while (k <= n && g.u32(offset(k)) != kUnfilledOffset) k++;
    // deviation: the console searches on past offsets[n] into the data of a full table; we
    // append nothing and return 0 (callers never append more than n entries).
    if (k > n) return 0;
  }
  const uint32_t start = g.u32(offset(k - 1));
  g.write_u32(offset(k), start + size);
  const uint32_t entry = table + start;
  if (src != 0) guest::call_guest<uint32_t>(g, sym::memcpy, entry, src, size);
  return entry;
}
GUEST_ROUTINE(block_table_append);

/// 0x002814C0 curve_data_start: the bit address of segment 0.
uint32_t curve_data_start(Guest& g, uint32_t reader) { return g.read(reader, CurveReader::segments); }
GUEST_ROUTINE(curve_data_start);

/// 0x002814CC curve_seek: loads the segment holding the frame.
void curve_seek(Guest& g, uint32_t reader, uint32_t frame) {
  Curve c = read_curve(g, reader);
  curve_find(g, c, frame);
  write_curve(g, reader, c);
}
GUEST_ROUTINE(curve_seek);

/// 0x00281600 bits_for_tolerance: the width whose levels cover base /
/// (2 tolerance) + base; 0 for a tolerance at or above the limit.
int32_t bits_for_tolerance(Guest& g, float tolerance) {
  if (tolerance >= g.f32(bits_data::kToleranceLimit)) return 0;
  const float base = g.f32(bits_data::kToleranceBase);
  const float v = (base / (tolerance + tolerance)) + base;
  if (v <= base) return 0;
  // deviation: the console doubles until 2^w reaches v, which never ends once v passes
  // 2^31 (or is NaN); we stop at the widest field, 32.
  for (uint32_t w = 1; w < kWholeWord; w++)
    if (static_cast<float>(1u << w) >= v) return static_cast<int32_t>(w);
  return static_cast<int32_t>(kWholeWord);
}
GUEST_ROUTINE(bits_for_tolerance);

/// 0x00281668 cubic_eval: the segment polynomial at d; the coefficients
/// arrive as bit patterns in a0..a3, the length is not used.
float cubic_eval(Guest&, uint32_t c0_bits, uint32_t c1_bits, uint32_t c2_bits, uint32_t c3_bits, guest::Unread,
                 float d) {
  const float c0 = std::bit_cast<float>(c0_bits), c1 = std::bit_cast<float>(c1_bits);
  const float c2 = std::bit_cast<float>(c2_bits), c3 = std::bit_cast<float>(c3_bits);
  return ((c1 * d + c0) + (c2 * d) * d) + ((c3 * d) * d) * d;
}
GUEST_ROUTINE(cubic_eval);

/// 0x002816C0 bitaddr_bit: the bit's number within its word.
uint32_t bitaddr_bit(Guest&, uint32_t c) { return c & 31u; }
GUEST_ROUTINE(bitaddr_bit);

/// 0x002816C8 bits_needed: the smallest w with 2^w >= v; 0 for v <= 1.
int32_t bits_needed(Guest&, uint32_t v) {
  if (v == 0) return 0;
  const int32_t h = 31 - std::countl_zero(v);
  return std::popcount(v) < 2 ? h : h + 1;
}
GUEST_ROUTINE(bits_needed);

}  // namespace game::collision
