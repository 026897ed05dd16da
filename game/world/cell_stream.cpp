// Level cell streaming (0x0020186C): each frame the grid cells the Views can
// see are asked of the resource manager and the present ones listed.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/world/cells.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using ::game::kernel::MemHandle;
using screen::Screen;
using screen::View;

namespace {

float bound(Guest& g, uint32_t entry, int32_t i) {
  return g.f32(entry + GridBounds::values + 4u * static_cast<uint32_t>(i));
}

bool seen_by_a_view(Guest& g, uint32_t cell) {
  for (uint32_t v = g.read(Screen::base, Screen::first_active); v != 0; v = g.read(v, View::link_next))
    if (cell_in_rect(g, cell, v + View::reach_bounds_xz)) return true;
  return false;
}

}  // namespace

bool cell_in_rect(const Guest& g, uint32_t cell, uint32_t rect) {
  return g.f32(rect + 8) > g.read(cell, CellRecord::min_x) && g.read(cell, CellRecord::max_x) > g.f32(rect) &&
         g.read(cell, CellRecord::min_z) < g.f32(rect + 12) && g.read(cell, CellRecord::max_z) > g.f32(rect + 4);
}

uint32_t cell_data_get(Guest& g, uint32_t world, int32_t i, uint32_t sync) {
  guest::GuestFrame frame(g, 8);
  const uint32_t key = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(world, World::cell_data_table),
                                            g.read(world, World::rom_cell_data), i, frame.addr());
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, key, g.u32(frame.addr()), kCellLoadFlags, world,
                              sym::level_cell_load, guest::unread, sync);
}

/// 0x0020186C world_cells_stream: a0 World. Lists {MemHandle, cell record}
/// of every seen cell whose data is present in World +0x127C, at most 128; a
/// pending or empty cell is left out and asked for again next frame.
void world_cells_stream(Guest& g, uint32_t world) {
  if (g.read(Screen::base, Screen::first_active) == 0) return;
  const uint32_t grid = g.read(world, World::cell_grid);
  auto entry = [&](int32_t e) { return call_guest<uint32_t>(g, sym::block_entry, grid, e); };
  const uint32_t col_min = entry(kGridColumnMin), col_max = entry(kGridColumnMax);
  const uint32_t row_min = entry(kGridRowMin), row_max = entry(kGridRowMax);
  const uint32_t cells = entry(kGridCells) + kGridCellRecords;
  const int32_t n = g.read(col_min, GridBounds::count), m = g.read(row_min, GridBounds::count);

  const uint32_t area = screen::kWorldActiveArea;
  int32_t c0 = 0, c1 = n - 1, r0 = 0, r1 = m - 1;
  while (c0 < n && bound(g, col_max, c0) < g.f32(area)) c0++;
  while (c1 >= 0 && bound(g, col_min, c1) > g.f32(area + 8)) c1--;
  while (r0 < m && bound(g, row_max, r0) < g.f32(area + 4)) r0++;
  while (r1 >= 0 && bound(g, row_min, r1) > g.f32(area + 12)) r1--;

  int32_t listed = 0;
  for (int32_t r = r0; r <= r1; r++) {
    for (int32_t c = c0; c <= c1; c++) {
      const int32_t i = r * n + c;
      const uint32_t cell = cells + static_cast<uint32_t>(i) * CellRecord::size;
      if (g.read(cell, CellRecord::no_contents) != 0 || !seen_by_a_view(g, cell)) continue;
      const uint32_t h = cell_data_get(g, world, i, 0u);
      if (h == 0) continue;
      const uint32_t data = g.read(h, MemHandle::data);
      // The entry count; a handle without data counts as empty.
      if (data == 0 || g.u32(data) == 0) {
        call_guest(g, sym::res_release, guest::unread, h);
        continue;
      }
      const uint32_t slot = world + World::loaded_cells[static_cast<uint32_t>(listed)].off;
      g.write(slot, LoadedCell::data, h);
      g.write(slot, LoadedCell::cell, cell);
      if (++listed == static_cast<int32_t>(World::loaded_cells.count)) {
        g.write(world, World::loaded_cell_count, listed);
        return;
      }
    }
  }
  g.write(world, World::loaded_cell_count, listed);
}
GUEST_ROUTINE(world_cells_stream);

}  // namespace game::world
