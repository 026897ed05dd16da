// The level's cell grid (World +0x58): a packed block of five entries, the
// columns' x bounds, the rows' z bounds and the cell records, row-major. The
// cells' contents are separate ROM entries streamed in as Views see them.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

// Entries of the cell grid block.
inline constexpr int32_t kGridColumnMin = 0;  // count = the number of columns
inline constexpr int32_t kGridColumnMax = 1;
inline constexpr int32_t kGridRowMin = 2;     // count = the number of rows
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

// res_get of cell i's contents, loaded by level_cell_load: a MemHandle with a
// reference, or 0 (pending unless sync).
uint32_t cell_data_get(guest::Guest& g, uint32_t world, int32_t i, uint32_t sync);

// Strict overlap in x and z of a cell record and a rectangle {min x, min z,
// max x, max z} (a View's active area or draw rectangle).
bool cell_in_rect(const guest::Guest& g, uint32_t cell, uint32_t rect);

// Calls f on each record (size bytes apart) of entry e of a loaded cell's data.
template <class F>
void each_record(guest::Guest& g, uint32_t data, int32_t e, uint32_t size, F f) {
  const uint32_t block = guest::call_guest<uint32_t>(g, sym::block_entry, data, e);
  const uint32_t n = g.read(block, math::ArrayBlock::record_count);
  for (uint32_t k = 0; k < n; k++) f(block + math::ArrayBlock::records + k * size);
}

}  // namespace game::world
