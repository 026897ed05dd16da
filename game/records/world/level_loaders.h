// The records and game data of load callbacks of the main container's and the level's entries: the guest words that the
// routines of game/world/level_loaders.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

// A point of a point set (28 bytes, entry 1 of each set of World::point_sets):
// the fields its loader rewrites.
struct PointSetPoint {
  static constexpr guest::Field<uint32_t> triangle{0x0C};  // as loaded an s32 index, -1 none; then its address or 0
  static constexpr guest::Field<float> angle{0x10};
  static constexpr uint32_t size = 28;
};

}  // namespace game::world
