// Per-frame rates applied to values: each routine multiplies its rate by the
// kernel's frame step, read afresh on every call.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

float accelerate_clamped(guest::Guest& g, float v, float a, float limit);
float approach_zero(guest::Guest& g, float v, float rate);
float approach(guest::Guest& g, float v, float target, float rate);
void approach_smooth(guest::Guest& g, uint32_t value, float target, float k);
int32_t accelerate_int_clamped(guest::Guest& g, int32_t v, int32_t rate, int32_t limit);
int32_t timer_countdown(guest::Guest& g, uint32_t timer);

// Constants of the game's data image that the routines of approach.cpp read.
namespace approach_data {
inline constexpr uint32_t kBrakeFactor = 0x800A7ADC;  // float: acceleration factor against the speed
inline constexpr uint32_t kSnapRate = 0x800A7AE0;     // float: approach_smooth's k that lands at once
}  // namespace approach_data

}  // namespace game::math
