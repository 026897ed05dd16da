// The collision cylinder of actors and world items, by descriptor kind.
#pragma once

#include <cstdint>

#include "game/records/actor/collision_shape.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

uint32_t actor_is_collidable(guest::Guest& g, uint32_t obj);
float actor_collision_height(guest::Guest& g, uint32_t obj);
float actor_collision_radius(guest::Guest& g, uint32_t obj);
float actor_collision_offset(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
