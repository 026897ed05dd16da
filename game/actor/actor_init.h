// Writing a new Actor: actor_init from a type, a descriptor and start values;
// actor_spawn_placement from one level placement; and the quaternion that
// tilts a record onto its floor.
#pragma once

#include <cstdint>

#include "game/records/actor/actor_init.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_init(guest::Guest& g, uint32_t actor, int32_t type_index, uint16_t type_id, guest::Unread unused_a3,
                uint32_t descriptor, int32_t route, uint32_t floor, float heading, float x, float y, float z,
                uint32_t flags, float sx, float sy, float sz, float vx, float vy, float vz, guest::Unread unused);
void actor_spawn_placement(guest::Guest& g, uint32_t actor, uint32_t placement, uint32_t triangles, guest::Unread a3);
void actor_ground_tilt(guest::Guest& g, uint32_t out, uint32_t record);

}  // namespace game::actor
