// World items: pickups and decorations of the level without a state
// machine. They share the Actor header (kind 3) so that collision, contacts,
// messages and the descriptor queries take them like any other object.
// The level builds its items into an array of these records; items dropped
// in play live in the World's item pool, whose 456-byte slots hold a
// WorldItem followed by the pool's own words.
#pragma once

#include <cstdint>

#include "game/records/actor/world_item.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::ArrayField;
using guest::Field;

void world_item_init(guest::Guest& g, uint32_t item, uint32_t placement, uint32_t model_key, uint32_t triangles);
void world_item_shadow_draw(guest::Guest& g, uint32_t item);
void world_item_spin_step(guest::Guest& g, uint32_t item);
void world_item_matrix(guest::Guest& g, uint32_t item);

}  // namespace game::actor
