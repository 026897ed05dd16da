// Collision hooks of the level's mesh: members of the collision hook list,
// each called with the pass's MoverState.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

void collide_wall_walk(guest::Guest& g, uint32_t t);
void collide_hook_walls(guest::Guest& g, uint32_t state);
void collide_hook_mesh(guest::Guest& g, uint32_t state);

}  // namespace game::collision
