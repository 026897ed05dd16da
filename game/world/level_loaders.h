// Load callbacks of the main container's and the level's entries: each runs
// on the resource worker with (World, LoadRequest) once the entry's data has
// arrived.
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

void level_collision_load(guest::Guest& g, uint32_t world, uint32_t request);
void object_types_load(guest::Guest& g, uint32_t world, uint32_t request);
void placements_load(guest::Guest& g, uint32_t world, uint32_t request);
void level_point_sets_load(guest::Guest& g, uint32_t world, uint32_t request);

}  // namespace game::world
