// Load callbacks of the main container's and the level's entries: each runs
// on the resource worker with (World, LoadRequest) once the entry's data has
// arrived.
#pragma once

#include <cstdint>

#include "game/records/world/level_loaders.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

void level_collision_load(guest::Guest& g, uint32_t world, uint32_t request);
void object_types_load(guest::Guest& g, uint32_t world, uint32_t request);
void placements_load(guest::Guest& g, uint32_t world, uint32_t request);
void level_point_sets_load(guest::Guest& g, uint32_t world, uint32_t request);

}  // namespace game::world
