// The level's global light: the level info's colours and direction in the
// console's light layout, and the direction normalised into the World.
#pragma once

#include <cstdint>

#include "game/records/world/level_lights.h"
#include "lib/guest/guest.h"

namespace game::world {

void level_lights_setup(guest::Guest& g, uint32_t world);
void level_lights_refresh(guest::Guest& g, uint32_t world);

}  // namespace game::world
