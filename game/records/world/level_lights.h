// The records and game data of the level's global light: the guest words that the routines of game/world/level_lights.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::world {

namespace level_lights {

// Ambient light (8 bytes: colour, copy of the colour) then one directional
// light (16 bytes: colour, copy, direction bytes).
inline constexpr uint32_t kGlobalLight = 0x800B0FF0;
inline constexpr uint32_t kAmbient = 0x00, kAmbientCopy = 0x04;
inline constexpr uint32_t kDiffuse = 0x08, kDiffuseCopy = 0x0C, kDirection = 0x10;
inline constexpr uint32_t kDirectionScale = 0x800A7488;  // float: length of World::light_direction
// Bytes of the level info.
inline constexpr uint32_t kInfoDiffuse = 10, kInfoAmbient = 13, kInfoDirection = 17;
}  // namespace level_lights

}  // namespace game::world
