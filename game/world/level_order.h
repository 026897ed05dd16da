// The level order, the level variants, level codes and the start points:
// which level comes next and where the players start in it.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::world {

// Game-data tables of s16 entries.
namespace level_order {
inline constexpr uint32_t kOrderTable = 0x800AB564;    // 18 level codes by World::level_order_index
inline constexpr uint32_t kVariantTable = 0x800AB588;  // 18 values by World::level_variant
inline constexpr int32_t kLastIndex = 16;              // level_order_next's walk: 0..16, then -1
inline constexpr int32_t kEntries = 18;
inline constexpr int32_t kRandomVariants = 17;         // a random pick never gives the last variant
inline constexpr uint32_t kEndCode = 0;                // the code at the end of the order (-1)
}  // namespace level_order

void level_select_by_code(guest::Guest& g, uint32_t world, int32_t code);
void world_set_level(guest::Guest& g, uint32_t world, int32_t level_id);
int32_t world_start_point_pick(guest::Guest& g, uint32_t world, uint32_t key, uint32_t out);
uint32_t world_start_points_find(guest::Guest& g, uint32_t world, uint32_t key, uint32_t first_out,
                                 uint32_t last_out);
void world_set_mode_params(guest::Guest& g, uint32_t world, uint32_t key, int32_t fade);
int32_t level_order_next(guest::Guest& g, uint32_t world);
int32_t level_order_current(guest::Guest& g, uint32_t world);
int32_t level_variant_pick(guest::Guest& g, uint32_t world, int32_t v);
int32_t level_variant_value(guest::Guest& g, uint32_t world);

}  // namespace game::world
