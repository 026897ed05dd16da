// Hits, item drops and spawned objects: the HitRecord a caller fills and the
// hit hook reads, the drops of world items from an actor, and model objects
// spawned at a record.
#pragma once

#include <cstdint>

#include "game/records/actor/hit_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

uint32_t actor_ground_tilt_out(guest::Guest& g, uint32_t out, uint32_t record);
void hit_record_fill(guest::Guest& g, uint32_t record, uint32_t source, int32_t kind, float amount, uint32_t flags,
                     uint32_t extra);
uint32_t actor_drop_items(guest::Guest& g, uint32_t actor, uint32_t dropped, uint32_t bit, uint32_t mask);
uint32_t actor_call_hook(guest::Guest& g, uint32_t actor, uint32_t controller, uint32_t hit);
uint32_t actor_spawn_object(guest::Guest& g, uint32_t source, uint32_t type_id, float x, float y, float z);
uint32_t actor_drop_items_from(guest::Guest& g, uint32_t actor, guest::Unread unused, uint32_t mask, uint32_t table);

}  // namespace game::actor
