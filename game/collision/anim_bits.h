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

#include "game/records/collision/anim_bits.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::collision {

using guest::Field;
using guest::Guest;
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
