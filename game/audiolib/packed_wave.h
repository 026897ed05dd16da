// The packed wave stream decoder: one open stream at a time, decoded block
// by block into a ring of six 256-sample buffers. A block is 16 band scale
// indexes and 256 quantized coefficients, coded with two-way code trees,
// and is turned into samples by a fast inverse-MDCT-shaped transform with
// half-block overlap. All state lives at fixed guest addresses; the tables
// and constants come with the game's data.
#pragma once

#include <cstdint>

#include "game/records/audiolib/packed_wave.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::Field;
using guest::Global;
using guest::Guest;

// --- packed_wave.cpp, packed_wave_transform.cpp ---
int32_t packed_wave_read_bits(Guest& g, uint32_t dst, uint16_t width, uint16_t count, int32_t sign, uint32_t state);
int32_t packed_wave_huff_decode(Guest& g, uint32_t entry, uint32_t dst, uint16_t count, uint32_t left_out,
                                uint32_t state);
int32_t packed_wave_read_block(Guest& g, uint32_t state);
void packed_wave_tables_init(Guest& g);
uint32_t fft_plan_init(Guest& g, int32_t n);
int32_t packed_wave_dequantize(Guest& g, uint32_t dst, uint32_t side);
void fft_complex(Guest& g, uint32_t z, int32_t n, int32_t dir, uint32_t cos_table, uint32_t sin_table, uint32_t perm);
void packed_wave_transform(Guest& g, uint32_t out, uint32_t state);
int32_t packed_wave_read_block_ok(Guest& g, uint32_t state);
void fft_perm_init(Guest& g, uint32_t table, int32_t n);
void packed_wave_fold(Guest& g, uint32_t z, uint32_t x);
void complex_rotate(Guest& g, uint32_t z, uint32_t cos_table, uint32_t sin_table);
void fft_run(Guest& g, uint32_t z, uint32_t plan, int32_t dir);
int16_t float_to_sample(Guest& g, float y);
uint32_t packed_wave_open(Guest& g, uint32_t stream, int32_t rate, uint32_t rate_out);
uint32_t packed_wave_decode(Guest& g);
int32_t packed_wave_blocks_left(Guest& g);
void packed_wave_stop(Guest& g);

}  // namespace game::audiolib
