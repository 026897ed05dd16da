// The level's lifecycle: the World's boot (the main container's entries,
// the pools that live as long as the program, the persistence store), each
// level start with the previous level's teardown, the level's actor array
// and the target level's set-up (world_boot.cpp, level_lifecycle.cpp,
// level_actors.cpp, target_level.cpp).
#pragma once

#include <cstdint>

#include "game/records/world/level_lifecycle.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

// A loaded entry's handle when it has data; otherwise the game stops with
// one sentence naming the entry, its container and the level (-1 for the
// main container). Nothing runs on with a null data pointer.
uint32_t loaded_or_stop(guest::Guest& g, uint32_t handle, int32_t entry, int32_t level);
// res_load_offset_table of the container at rom into out, through loaded_or_stop.
uint32_t load_offset_table_or_stop(guest::Guest& g, uint32_t out, uint32_t rom, int32_t entry, int32_t level);

void world_boot_init(guest::Guest& g, uint32_t world, uint32_t container);
void level_teardown(guest::Guest& g, uint32_t world);
void level_start(guest::Guest& g, uint32_t world, int32_t level_index, int32_t keep_start);
void level_actors_load(guest::Guest& g, uint32_t world, uint32_t request);
void world_reload_data_reset(guest::Guest& g, uint32_t world);
void world_reload_data(guest::Guest& g, uint32_t world);
void world_type_record_load(guest::Guest& g, uint32_t world, uint32_t out, int32_t type_id);
void target_level_setup(guest::Guest& g, uint32_t world);

}  // namespace game::world
