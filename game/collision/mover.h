// Moving a body toward a goal in passes over the collision hooks.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::collision {

uint32_t collide_move(guest::Guest& g, uint32_t body, float x, float y, float z, uint32_t params);
void mover_ground_goal(guest::Guest& g, uint32_t state);
// pass_part: the address of MoverState::nearest, not of the record.
void mover_pass_reset(guest::Guest& g, uint32_t pass_part);
void mover_apply_contact(guest::Guest& g, uint32_t pass_part, uint32_t body);
int32_t mover_snap_allowed(guest::Guest& g, uint32_t state, uint32_t triangle);

}  // namespace game::collision
