// The values of the game's data image that the math routines read: for the
// test cartridge and for tests of the math and of the code that calls it.
// The trigonometry coefficients are our own fit of sin(r) / r on [0, pi/2].
#pragma once

#include "game/math/sdk_trig.h"
#include "tools/testcart/data_writer.h"

namespace testcart {

// sinf and cosf: coefficients, reduction constants, out-of-range results
// (given here; 0 by default).
void write_trig_data(DataImageWriter d, float sin_out_of_range = 0.0f, float cos_out_of_range = 0.0f);
// The print engine's flag, qualifier, pad and digit tables.
void write_print_tables(DataImageWriter d);
// s64_to_float's unsigned corrections and scale.
void write_int64_data(DataImageWriter d);

// The arc-cosine table, entry i = acos(i / 1023) rounded to float, with the
// scales +-1023 and pi for the reflections of negative inputs.
void write_acos_data(DataImageWriter d);

// The units the matrix builders, products, inverse, quaternion conversion
// and look-at read (1), the 16.16 scale of mtx_to_fixed and mtx_clamp's
// bounds, for code that builds camera matrices.
void write_matrix_units(DataImageWriter d);

// vec3_normalize's unit length (1) and the random numbers' scales:
// rand_float's 15-bit sample to [0, 1), rand_lerp's (out mod 10000) to
// [0, 1) and its one.
void write_vector_and_random_data(DataImageWriter d);

// Guest addresses of sinf's reduction factor R' (for tests that change it).
inline constexpr uint32_t kSinHalfPeriods = game::math::sdk_trig_data::kSinHalfPeriods;
inline constexpr uint32_t kSinOutOfRange = game::math::sdk_trig_data::kSinOutOfRange;
inline constexpr uint32_t kCosOutOfRange = game::math::sdk_trig_data::kCosOutOfRange;

}  // namespace testcart
