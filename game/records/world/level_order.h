// The records and game data of the level order, the level variants, level codes and the start points: the guest words
// that the routines of game/world/level_order.h read and write.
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
inline constexpr int32_t kRandomVariants = 17;  // a random pick never gives the last variant
inline constexpr uint32_t kEndCode = 0;         // the code at the end of the order (-1)
}  // namespace level_order

}  // namespace game::world
