// Target choice and steering of creatures: the target mode of a situation,
// the target point and turn angle (a SteerResult), the probing turn that
// goes round walls, placing beside an object, the nearest other player.
#pragma once

#include <cstdint>

#include "game/records/actor/steering.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Global;

void actor_steer_target(guest::Guest& g, uint32_t actor, uint32_t c, guest::Unread unused, uint32_t out);
float actor_steer_angle(guest::Guest& g, uint32_t actor, float x, float y, float z, guest::Unread unused, float factor);
int32_t actor_disposition_toward(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t other);
void actor_place_beside(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t b, uint32_t from,
                        uint32_t position_out, uint32_t floor_out);
uint32_t actor_nearest_player_within(guest::Guest& g, uint32_t actor, int32_t range);

}  // namespace game::actor
