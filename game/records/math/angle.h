// The records and game data of angles in radians: the guest words that the routines of game/math/angle.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::math {

// The arc-cosine table: 1024 floats, entry i the arc cosine of i / scale.
inline constexpr uint32_t kAcosTable = 0x800AB908;
inline constexpr uint32_t kAcosTableLast = 1023;
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kAcosTable, 4 * (kAcosTableLast + 1)));

// Constants of the game's data image that the routines of angle.cpp read.
namespace angle_data {

inline constexpr uint32_t kAcosScale = 0x800A7AD0;          // float: index per unit for x >= 0
inline constexpr uint32_t kAcosScaleNegative = 0x800A7ACC;  // float: the same for x < 0 (negative)
inline constexpr uint32_t kAcosReflect = 0x800A7AD4;        // float pi: negative x, interpolated
inline constexpr uint32_t kAcosReflectEnd = 0x800A7AD8;     // float pi: negative x, past the last entry

// vec3_yaw: clamp bounds of the ratio on each branch and the quarter turn
// of the |x| < |z| branch.
inline constexpr uint32_t kYawXUpper = 0x800A79B8;
inline constexpr uint32_t kYawXLower = 0x800A79BC;
inline constexpr uint32_t kYawQuarter = 0x800A79C0;
inline constexpr uint32_t kYawZUpper = 0x800A79C4;
inline constexpr uint32_t kYawZLower = 0x800A79C8;

// Four floats {lo, up, hi, down} of one range wrap.
inline constexpr uint32_t kAbsDiffGroups = 0x800A79CC;  // six groups, 16 bytes apart
inline constexpr uint32_t kWrapNegatedGroup = 0x800A7AE4;
inline constexpr uint32_t kDiffNegatedGroups = 0x800A7AF4;  // two groups: b, then a - b

// angle_wrap's range [lower, upper) and its turns.
inline constexpr uint32_t kWrapLower = 0x800A7A9C;
inline constexpr uint32_t kWrapTurnUp = 0x800A7AA0;
inline constexpr uint32_t kWrapUpper = 0x800A7AA4;
inline constexpr uint32_t kWrapTurnDown = 0x800A7AA8;

// Turns added to and subtracted from the second angle to take the shorter way.
struct ShortWay {
  uint32_t turn_up;
  uint32_t turn_down;
};
inline constexpr ShortWay kDiffWay{0x800A7A94, 0x800A7A98};
inline constexpr ShortWay kLerpWay{0x800A7A8C, 0x800A7A90};

inline constexpr uint32_t kPitchLower = 0x800A7A34;   // float: lowest y / length with a pitch
inline constexpr uint32_t kPitchUpper = 0x800A7A38;   // float: highest y / length with a pitch
inline constexpr uint32_t kPitchOffset = 0x800A7A3C;  // float: subtracted from the arc cosine
}  // namespace angle_data

}  // namespace game::math
