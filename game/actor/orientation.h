// An actor's look: the quaternion that orients its model, and the hit
// reaction that bends the struck node and up to three ancestors for 25
// frames about an axis derived from the blow.
#pragma once

#include <cstdint>

#include "game/records/actor/orientation.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

uint32_t actor_orientation_quat(guest::Guest& g, uint32_t out, uint32_t actor);
void actor_hit_react(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t striker, float vx, float vy,
                     float vz, float wx, float wy, float wz, int32_t node);
void actor_hit_bend_node(guest::Guest& g, guest::Unread unused, uint32_t controller, uint32_t mtx, int32_t node,
                         int32_t level);

}  // namespace game::actor
