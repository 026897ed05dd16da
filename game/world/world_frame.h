// The World's once-per-frame driver and what it builds: the transition
// state machine, the per-frame actor and cell lists, the queries over them
// and the frame steps (world_update.cpp, actor_lists.cpp, frame_steps.cpp).
// The level lifecycle and the spawn pools call the typed forms below.
#pragma once

#include <cstdint>

#include "game/records/world/world.h"
#include "game/records/world/world_frame.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::Global;

// Per-frame lists (actor_lists.cpp).
void world_actor_register(guest::Guest& g, uint32_t world, uint32_t actor);
void world_frame_lists_clear(guest::Guest& g, uint32_t world);
// Slot of an Actor in the World's actor array, or -1 for an address outside
// it (pooled and player actors).
int32_t world_actor_slot(guest::Guest& g, uint32_t world, uint32_t actor);
void world_cells_release(guest::Guest& g, uint32_t world);
int32_t world_type7300_total(guest::Guest& g, uint32_t world);
// The hit points of every target actor of the array above its share (max hit points x k) of them.
int32_t targets_strength(guest::Guest& g, uint32_t world, float k);
void world_actors_release_flagged(guest::Guest& g, uint32_t world);
void world_kind13_find(guest::Guest& g, uint32_t world);
void world_roster_actors_despawn(guest::Guest& g, uint32_t world);

// A box of six floats {min x, y, z, max x, y, z} overlaps a rectangle {min
// x, min z, max x, max z} (world_active_area, a View's draw rectangle) in x
// and z, strictly.
bool box_in_rect(const guest::Guest& g, uint32_t box, uint32_t rect);
bool box_in_active_area(const guest::Guest& g, uint32_t box);

// Frame steps and set-up steps (frame_steps.cpp).
uint32_t world_transition_reset(guest::Guest& g, uint32_t world);
void world_target_ratio_params(guest::Guest& g, uint32_t world, uint32_t params);
void players_world_byte_copy(guest::Guest& g, uint32_t world);

}  // namespace game::world
