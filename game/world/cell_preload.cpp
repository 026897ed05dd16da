// Cell preload (0x0041413C): at level start, with the preload option set,
// every cell with contents is loaded at once and the models and textures its
// instances and items need are asked for.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/world_item.h"
#include "game/records/kernel/resource.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"

namespace game::world {

using ::game::kernel::MemHandle;
using guest::call_guest;
using guest::Guest;

namespace {

inline constexpr uint32_t kInstanceTextureFlags = 8;
inline constexpr uint32_t kItemTextureFlags = 4;

void request_textures(Guest& g, uint32_t model, uint32_t flags) {
  if (model == 0) return;
  call_guest(g, sym::model_request_textures, model, flags);
  call_guest(g, sym::res_release, guest::unread, model);
}

}  // namespace

/// 0x0041413C level_cells_preload: a0 World. Loads every cell of the grid
/// whose record has contents, waiting for each; the first cell that cannot
/// be had purges the cache and ends the preload. The cells stay cached but
/// not held.
void level_cells_preload(Guest& g, uint32_t world) {
  const uint32_t grid = g.read(world, World::cell_grid);
  const int32_t n = g.read(call_guest<uint32_t>(g, sym::block_entry, grid, kGridColumnMin), GridBounds::count);
  const int32_t m = g.read(call_guest<uint32_t>(g, sym::block_entry, grid, kGridRowMin), GridBounds::count);
  const uint32_t cells = call_guest<uint32_t>(g, sym::block_entry, grid, kGridCells) + kGridCellRecords;
  for (int32_t r = 0; r < m; r++) {
    for (int32_t c = 0; c < n; c++) {
      const int32_t i = r * n + c;
      if (g.read(cells + static_cast<uint32_t>(i) * CellRecord::size, CellRecord::no_contents) != 0) continue;
      const uint32_t h = cell_data_get(g, world, i, 1u);
      if (h == 0) {
        call_guest(g, sym::res_purge_all);
        return;
      }
      const uint32_t data = g.read(h, MemHandle::data);
      // A raw entry without entries stays as loaded: it has no contents.
      if (data != 0 && g.u32(data) != 0) {
        each_record(g, data, kCellInstances, ModelInstance::size, [&](uint32_t inst) {
          g.write(inst, ModelInstance::cell, h);
          call_guest(g, sym::model_instance_light_request, inst);
          request_textures(g, call_guest<uint32_t>(g, sym::model_data_get, inst), kInstanceTextureFlags);
        });
        each_record(g, data, kCellItems, actor::WorldItem::size, [&](uint32_t item) {
          request_textures(g, call_guest<uint32_t>(g, sym::world_item_model_fetch, item), kItemTextureFlags);
        });
      }
      call_guest(g, sym::res_release, guest::unread, h);
    }
  }
}
GUEST_ROUTINE(level_cells_preload);

}  // namespace game::world
