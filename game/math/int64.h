// 64-bit integer division, comparison and conversion, and floats packed
// into 16-bit words.
#pragma once

#include <cstdint>

#include "game/records/math/int64.h"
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

}  // namespace game::math
