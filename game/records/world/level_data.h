// The records and game data of the level's data as its accessors see it: the guest words that the routines of
// game/world/level_data.h read and write.
#pragma once

#include <cstdint>

#include "game/records/collision/mesh.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::world {

using guest::ArrayField;
using guest::Field;

// Type-id table (World +0x78): position = type index (Actor +0x2).
struct TypeIdTable {
  static constexpr Field<int32_t> count{0x04};
  static constexpr uint32_t ids = 0x08;  // u16 each
};

// Sorted id table (level resources, level images, rumble triggers):
// ascending s32 ids, position = item index in the parallel table.
struct SortedIdTable {
  static constexpr Field<int32_t> count{0x04};
  static constexpr uint32_t ids = 0x08;
};

// Fixed-stride table: element i at elements + i * stride.
struct StrideTable {
  static constexpr Field<int32_t> stride{0x00};
  static constexpr uint32_t elements = 0x08;
};
inline uint32_t stride_element(const guest::Guest& g, uint32_t table, int32_t index) {
  return table + StrideTable::elements +
         static_cast<uint32_t>(index) * static_cast<uint32_t>(g.read(table, StrideTable::stride));
}

// The level geometry block is the collision mesh's (game/collision/mesh.h):
// its entries, triangles (the floor an object stands over, object +0x10),
// vertices, area records and regions. In entries 0 and 2 the records start 8
// bytes after the entry.
inline constexpr uint32_t kGeometryRecords = 0x08;

// Entry 3: a coarse x-z partition; region k (a CollisionRegion) owns the next
// count triangles of entry 2, in region order. Bounds are inclusive.
struct FloorRegionTable {
  static constexpr Field<uint32_t> count{0x04};
  static constexpr uint32_t regions = 0x08;
};

// A rumble record (World +0x90 table): the envelope indices into the World
// +0x88 table; the rest is the rumble pool's.
struct RumbleRecord {
  static constexpr Field<int16_t> first_envelope{0x00};
  static constexpr Field<int16_t> second_envelope{0x02};
};

// Game-data words the accessors read.
namespace level_data {

inline constexpr uint32_t kResourceTag = 0x800A754C;  // name tag of level resource loads
inline constexpr uint32_t kImageTag = 0x800A755C;     // name tag of level image loads
// Pointer table: entry i is a record whose first word level_info_value returns
// (the text shown for level variant i).
inline constexpr uint32_t kLevelInfoTable = 0x800AB5AC;
}  // namespace level_data

// Load flags world_image_get adds by image id.
inline constexpr uint32_t kImageFlagsListed = 0x18;  // ids 1, 2, 3, 4, 6, 7, 50, 120
inline constexpr uint32_t kImageFlagsOther = 0x4;

}  // namespace game::world
