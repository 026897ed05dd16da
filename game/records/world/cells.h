// The records and game data of the level's cell grid: the guest words that the routines of game/world/cells.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/math/packed_block.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

// Entries of the cell grid block.
inline constexpr int32_t kGridColumnMin = 0;  // count = the number of columns
inline constexpr int32_t kGridColumnMax = 1;
inline constexpr int32_t kGridRowMin = 2;  // count = the number of rows
inline constexpr int32_t kGridRowMax = 3;
inline constexpr int32_t kGridCells = 4;

// Entries 0..3: ascending f32 bounds after two header words.
struct GridBounds {
  static constexpr guest::Field<int32_t> count{0x04};  // entries 0 and 2 only
  static constexpr uint32_t values = 0x08;
};

// Entry 4: the cell records after two header words.
inline constexpr uint32_t kGridCellRecords = 0x08;

// One grid cell; its rectangle has a View's active-area layout.
struct CellRecord {
  static constexpr guest::Field<float> min_x{0x00};
  static constexpr guest::Field<float> min_z{0x04};
  static constexpr guest::Field<float> max_x{0x08};
  static constexpr guest::Field<float> max_z{0x0C};
  static constexpr guest::Field<uint32_t> no_contents{0x10};  // non-zero: never loaded
  static constexpr uint32_t size = 0x14;
};
static_assert(CellRecord::no_contents.end() == CellRecord::size);

inline constexpr uint32_t kCellLoadFlags = 4;
inline constexpr guest::Global<float> kItemLightHeight{0x800A7574};  // times an item's collision height: its lit point

}  // namespace game::world
