// The marker levels' data (entered through start-point key 500): the target
// level's set-up prepares it on entry and the players' score counters spawn
// one marker after another from it.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::world::marker_level {

inline constexpr int32_t kEntryKey = 500;            // World::destination_key of a marker level
inline constexpr int32_t kMarkerPointKey = 501;      // the markers' start points
inline constexpr uint32_t kOrderTable = 0x800C4220;  // 6 s32: start-point index (from the first) of each marker
inline constexpr uint32_t kOrderCount = 6;
inline constexpr guest::Global<uint32_t> actor_type_index{0x800AB55C};  // of the pooled marker actor
inline constexpr guest::Global<uint32_t> placement_sub_id{0x800C4264};

// The order table entry for n markers still to spawn (n = 1..6 counts down
// through the entries from the last).
inline constexpr uint32_t order_entry(uint32_t n) { return kOrderTable + 4u * (kOrderCount - n); }
static_assert(order_entry(1) == 0x800C4234);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kOrderTable, 4 * kOrderCount));

}  // namespace game::world::marker_level
