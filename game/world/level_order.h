// The level order, the level variants, level codes and the start points:
// which level comes next and where the players start in it.
#pragma once

#include <cstdint>

#include "game/records/world/level_order.h"
#include "lib/guest/guest.h"

namespace game::world {

void level_select_by_code(guest::Guest& g, uint32_t world, int32_t code);
void world_set_level(guest::Guest& g, uint32_t world, int32_t level_id);
int32_t world_start_point_pick(guest::Guest& g, uint32_t world, uint32_t key, uint32_t out);
uint32_t world_start_points_find(guest::Guest& g, uint32_t world, uint32_t key, uint32_t first_out, uint32_t last_out);
void world_set_mode_params(guest::Guest& g, uint32_t world, uint32_t key, int32_t fade);
int32_t level_order_next(guest::Guest& g, uint32_t world);
int32_t level_order_current(guest::Guest& g, uint32_t world);
int32_t level_variant_pick(guest::Guest& g, uint32_t world, int32_t v);
int32_t level_variant_value(guest::Guest& g, uint32_t world);

}  // namespace game::world
