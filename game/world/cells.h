// The level's cell grid (World +0x58): a packed block of five entries, the
// columns' x bounds, the rows' z bounds and the cell records, row-major. The
// cells' contents are separate ROM entries streamed in as Views see them.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/math/packed_block.h"
#include "game/records/world/cells.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::world {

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
