// The World's two spawn pools (World +0x16EC world items, World +0x171C
// spawned actors): their shared header, the pool words after each record,
// the default descriptor of pooled items and the game data the pools read.
// The record arrays are allocated once at boot; every level start rebuilds
// the lists (actor_pool.cpp, item_pool.cpp).
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/world_item.h"
#include "game/records/kernel/list.h"
#include "game/records/world/spawn_pools.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::world {

// Type id of a marker actor by its placement sub-id (601..606), 1018 for any other.
uint16_t marker_type_id(int32_t sub_id);
// A pooled actor of the type-12 placement with the sub-id, on the floor
// under the position, of that size and with its type id by the sub-id; 0
// when there is no such placement or the pool is full.
uint32_t marker_actor_spawn(guest::Guest& g, uint32_t world, float x, float y, float z, int32_t type_index,
                            int32_t sub_id, float scale);

// Allocates a pool's record array once at boot and zeroes it; stops the
// game when the heap has no room for it.
void pool_array_alloc(guest::Guest& g, uint32_t pool, uint32_t bytes, const char* name);

// Typed forms used by the level lifecycle and the placement code.
uint32_t actor_spawn_pooled(guest::Guest& g, uint32_t pool, int32_t type_index, uint32_t type_id, uint32_t descriptor,
                            uint32_t floor, float x, float y, float z, float heading, float vx, float vy, float vz,
                            float sx, float sy, float sz, uint32_t counter);
void actor_release_pooled_to(guest::Guest& g, uint32_t pool, uint32_t actor);
uint32_t world_item_spawn(guest::Guest& g, uint32_t pool, uint32_t counter, uint32_t type_id, float vx, float vy,
                          float vz, float x, float y, float z, uint32_t floor, float lifetime);
void world_item_release_from(guest::Guest& g, uint32_t pool, uint32_t item);
uint32_t world_placement_find(guest::Guest& g, uint32_t world, int32_t type, int32_t sub_id);

}  // namespace game::world
