// Angles in radians: the arc-cosine table lookup, heading and pitch of a
// vector, range wrapping and angle differences.
#pragma once

#include <cstdint>

#include "game/records/math/angle.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::math {

float vec3_yaw(guest::Guest& g, uint32_t v);
float angle_abs_diff(guest::Guest& g, float a, float b);
float vec3_pitch(guest::Guest& g, uint32_t v);
float angle_lerp(guest::Guest& g, float t, float a, float b);
float angle_diff(guest::Guest& g, float a, float b);
void angle_wrap(guest::Guest& g, uint32_t angle);
float acos_lookup(guest::Guest& g, float x);
float angle_wrap_negated(guest::Guest& g, float a);
float angle_diff_negated(guest::Guest& g, float a, float b);

}  // namespace game::math
