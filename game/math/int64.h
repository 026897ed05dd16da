// 64-bit integer division, comparison and conversion, and floats packed
// into 16-bit words.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

uint32_t float_to_hi16(guest::Guest& g, float f);
float hi16_to_float(guest::Guest& g, uint32_t w);
int64_t s64_div(guest::Guest& g, int64_t a, int64_t b);
int64_t s64_mod(guest::Guest& g, int64_t a, int64_t b);
uint64_t u64_div(guest::Guest& g, uint64_t a, uint64_t b);
uint64_t u64_mod(guest::Guest& g, uint64_t a, uint64_t b);
int32_t s64_compare(guest::Guest& g, int64_t a, int64_t b);
float s64_to_float(guest::Guest& g, int64_t v);

// Constants of the game's data image that the routines of int64.cpp read.
namespace int64_data {
// Doubles of the game's data for the unsigned view of a word.
inline constexpr uint32_t kHighWordCorrection = 0x800AB538;  // added to a high word negative as s32 (2^32)
inline constexpr uint32_t kHalfWordScale = 0x800AB540;       // multiplied in twice (2^16)
inline constexpr uint32_t kLowWordCorrection = 0x800AB548;   // added to a low word negative as s32 (2^32)
}  // namespace int64_data

}  // namespace game::math
