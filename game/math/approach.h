// Per-frame rates applied to values: each routine multiplies its rate by the
// kernel's frame step, read afresh on every call.
#pragma once

#include <cstdint>

#include "game/records/math/approach.h"
#include "lib/guest/guest.h"

namespace game::math {

float accelerate_clamped(guest::Guest& g, float v, float a, float limit);
float approach_zero(guest::Guest& g, float v, float rate);
float approach(guest::Guest& g, float v, float target, float rate);
void approach_smooth(guest::Guest& g, uint32_t value, float target, float k);
int32_t accelerate_int_clamped(guest::Guest& g, int32_t v, int32_t rate, int32_t limit);
int32_t timer_countdown(guest::Guest& g, uint32_t timer);

}  // namespace game::math
