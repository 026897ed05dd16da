// Angles in radians: the arc-cosine table lookup, heading and pitch of a
// vector, range wrapping and angle differences.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::math {

// The arc-cosine table: 1024 floats, entry i the arc cosine of i / scale.
inline constexpr uint32_t kAcosTable = 0x800AB908;
inline constexpr uint32_t kAcosTableLast = 1023;
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kAcosTable, 4 * (kAcosTableLast + 1)));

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
