// The records and game data of the level's static lights at a point: the guest words that the routines of
// game/world/light_sample.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

inline constexpr uint32_t kLightRecordSize = 24;
inline constexpr uint32_t kMaxLightsAt = 10;         // world_lights_at's list
inline constexpr uint32_t kMaxCombinedLights = 128;  // lights_combine's working arrays; also a cell's most

// Game data read by the combination.
namespace light_combine_data {

inline constexpr guest::Global<float> directional_share{0x800A7588};  // k0: minus the intensity, the directional share
inline constexpr guest::Global<float> facing_full{0x800A758C};        // k1
// {upper, lower} bounds of ambient r, g, b, then directional r, g, b.
inline constexpr uint32_t kBounds[6] = {0x800A7590, 0x800A759C, 0x800A75A8, 0x800A75B4, 0x800A75C0, 0x800A75CC};
inline constexpr guest::Global<float> direction_scale{0x800A75D8};
inline constexpr uint8_t kAboveUpper = 255, kBelowLower = 5;
}  // namespace light_combine_data

}  // namespace game::world
