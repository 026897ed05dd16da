// The level's data as its accessors see it: the table formats of the main
// container's entries (type ids, sorted id tables, fixed-stride tables), the
// level geometry block (World +0x5C) with its area records, floor surfaces
// and floor regions, and the game-data words the accessors read.
#pragma once

#include <cstdint>

#include "game/records/collision/mesh.h"
#include "game/records/world/level_data.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;

int32_t world_type_index(guest::Guest& g, uint32_t world, uint32_t type_id);
uint32_t world_type_id(guest::Guest& g, uint32_t world, int32_t index);
void actor_set_type(guest::Guest& g, uint32_t world, uint32_t actor, uint32_t type_id, int32_t anim);
uint32_t world_area_record(guest::Guest& g, uint32_t world, uint32_t surface);
int32_t world_surface_index(guest::Guest& g, uint32_t world, uint32_t surface);
uint32_t world_surface(guest::Guest& g, uint32_t world, int32_t index);
uint32_t world_resource_get(guest::Guest& g, uint32_t world, int32_t id, uint32_t flags, uint32_t sync);
uint32_t world_image_get(guest::Guest& g, uint32_t world, int32_t id, uint32_t flags, uint32_t sync);
void world_table3c_entry(guest::Guest& g, uint32_t world, int32_t index, uint32_t key_out, uint32_t size_out);
uint32_t world_type_data_key(guest::Guest& g, uint32_t world, int32_t index);
uint32_t level_info_value(guest::Guest& g, int32_t index);
int32_t world_last_level_index(guest::Guest& g);

uint32_t region_query(guest::Guest& g, uint32_t world, uint32_t point);

uint32_t world_rumble_profile(guest::Guest& g, uint32_t world, int32_t index);
void world_rumble_trigger(guest::Guest& g, uint32_t world, uint32_t pool, int32_t id, float x, float y, float z,
                          float radius, float strength);
uint32_t world_rumble_record(guest::Guest& g, uint32_t world, int32_t index);

}  // namespace game::world
