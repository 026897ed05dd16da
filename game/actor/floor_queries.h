// Floor, area and liquid queries of an object (actor, model object or world
// item) through the floor surface it stands over (+0x10), and the collision
// probe: where an object would come to rest if moved toward a point.
#pragma once

#include <cstdint>

#include "game/records/actor/floor_queries.h"
#include "game/records/collision/collision_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// collide_move of obj toward (x, y, z) with the probe's mover bytes set,
// on a scratch CollisionResult; obj's first 24 bytes (kind word, position,
// floor, descriptor), the result pointer and both mover bytes end as they
// were. actor_place_at and the item drop use it with their own bytes.
ProbeResult actor_probe_move(guest::Guest& g, uint32_t obj, float x, float y, float z, uint8_t floor_response,
                             uint8_t object_response);

uint32_t actor_is_on_ground(guest::Guest& g, uint32_t obj);
float actor_floor_height(guest::Guest& g, uint32_t obj, uint32_t offset);
float actor_turn_from_home(guest::Guest& g, uint32_t obj);
void actor_place_at(guest::Guest& g, uint32_t obj, float x, float y, float z, uint32_t position_out, uint32_t floor_out,
                    uint32_t floor_response, uint32_t object_response);
uint32_t actor_area_record(guest::Guest& g, uint32_t obj);
float actor_floor_liquid_level(guest::Guest& g, uint32_t obj);
float actor_liquid_level_for_view(guest::Guest& g, uint32_t obj);
float actor_y_below_floor_high(guest::Guest& g, uint32_t obj);
float actor_y_above_floor_low(guest::Guest& g, uint32_t obj);

}  // namespace game::actor
