// Level cell drawing: world_cells_draw_shared (0x00201E34) builds this
// frame's cell geometry once for all Views as a sub-list; world_cells_draw
// (0x00202340) draws the loaded cells one View sees. Also the two level-table
// accessors of display-list rendering (0x00203848, 0x00203868).
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/world_item.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/records/world/world_draw.h"
#include "game/render/sym.h"
#include "game/world/cells.h"
#include "game/world/level_data.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/guest/gbi.h"

namespace game::world {

using actor::WorldItem;
using guest::call_guest;
using guest::Guest;
using kernel::dl_append;
using ::game::kernel::MemHandle;
using screen::Screen;
using screen::View;

namespace {

bool in_frustum(Guest& g, uint32_t v, uint32_t box) {
  return call_guest<uint32_t>(g, sym::box_in_frustum, v + View::frustum_planes, box) != 0;
}

// Cheapest first: the four rectangle comparisons, then the six planes.
bool seen_in(Guest& g, uint32_t v, uint32_t box) {
  return box_in_rect(g, box, v + View::frustum_bounds_xz) && in_frustum(g, v, box);
}

uint32_t first_view(const Guest& g) { return g.read(Screen::base, Screen::first_active); }
uint32_t next_view(const Guest& g, uint32_t v) { return g.read(v, View::link_next); }

template <class Seen>
bool any_view(Guest& g, Seen seen) {
  for (uint32_t v = first_view(g); v != 0; v = next_view(g, v))
    if (seen(v)) return true;
  return false;
}

void sorted_add(Guest& g, uint32_t world, uint32_t record) {
  frame_list_add(g, world, World::sorted_draw, World::sorted_draw_count, record);
}

// Pipe sync and two-cycle mode, a new draw batch and an empty depth-sorted list.
void pass_start(Guest& g) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
  call_guest(g, sym::frame_render_reset);
}

// A seen instance is drawn now with the View given, or listed for the sorted draw.
void instance_take(Guest& g, uint32_t world, uint32_t inst, uint32_t h) {
  g.write(inst, ModelInstance::cell, h);
  if ((g.read(inst, ModelInstance::flags) & kInstanceDepthSorted) != 0)
    sorted_add(g, world, inst);
  else
    call_guest(g, sym::model_instance_draw, inst);
}

void item_take(Guest& g, uint32_t world, uint32_t item, uint16_t flags) {
  if ((flags & kItemDepthSorted) != 0)
    sorted_add(g, world, item);
  else
    call_guest(g, sym::world_item_draw, item);
}

bool item_shown(uint16_t flags) {
  return (flags & (actor::kItemTaken | actor::kItemInitialised)) == actor::kItemInitialised;
}

}  // namespace

/// 0x00201E34 world_cells_draw_shared: a0 World. The first View of the frame
/// emits the geometry of every cell any View sees, culled against all Views,
/// as a sub-list jumped over by the main list; every View then calls it. The
/// depth-sorted list is gathered with it and kept for the later Views.
void world_cells_draw_shared(Guest& g, uint32_t world) {
  auto& shared = frame_words::shared_geometry_list;
  if (shared.get(g) == 0) {
    const uint32_t first = first_view(g);
    if (first == 0) return;
    const uint32_t placeholder = kernel::words::display_list_head.get(g);
    dl_append(g, gbi::branch_dl(0));
    shared.set(g, placeholder);
    pass_start(g);
    kernel::dl_append_clip_ratio(g, kClipRatioWide);
    g.write(world, World::sorted_draw_count, 0);

    const uint32_t mask = screen::views_area_mask.get(g);
    const int32_t cells = g.read(world, World::loaded_cell_count);
    for (int32_t c = 0; c < cells; c++) {
      const uint32_t slot = world + World::loaded_cells[static_cast<uint32_t>(c)].off;
      const uint32_t h = g.read(slot, LoadedCell::data), cell = g.read(slot, LoadedCell::cell);
      if (!any_view(g, [&](uint32_t v) { return cell_in_rect(g, cell, v + View::frustum_bounds_xz); })) continue;
      call_guest(g, sym::res_touch, guest::unread, h);
      const uint32_t data = g.read(h, MemHandle::data);

      each_record(g, data, kCellInstances, ModelInstance::size, [&](uint32_t inst) {
        if ((g.read(inst, ModelInstance::placement_word) & mask) == 0) return;
        const uint32_t box = inst + ModelInstance::bounds;
        if (any_view(g, [&](uint32_t v) { return seen_in(g, v, box); })) instance_take(g, world, inst, h);
      });

      each_record(g, data, kCellItems, WorldItem::size, [&](uint32_t item) {
        const uint16_t flags = g.read(item, WorldItem::flags);
        if (!item_shown(flags) || (g.read(item, WorldItem::visibility) & mask) == 0) return;
        const uint32_t box = item + WorldItem::box.off;
        if (any_view(g, [&](uint32_t v) { return seen_in(g, v, box); })) item_take(g, world, item, flags);
      });
    }
    call_guest(g, sym::scene_render, 0, 1);
    dl_append(g, gbi::end_dl());
    shared.set(g, placeholder + 8);
    gbi::write_cmd(g.rdram(), placeholder, gbi::branch_dl(kernel::words::display_list_head.get(g)));
  }
  dl_append(g, gbi::dl(shared.get(g)));
}
GUEST_ROUTINE(world_cells_draw_shared);

/// 0x00202340 world_cells_draw: a0 World, a1 View. Each loaded cell the View
/// sees: its instances and items that pass the layer mask, the View's
/// rectangle and frustum (items also the active area) drawn now or put on
/// the depth-sorted list. On the first frame of a mode or level every
/// instance of a seen cell has its lit colours asked for, culled or not.
void world_cells_draw(Guest& g, uint32_t world, uint32_t v) {
  if (player::multi_player.get(g) != 0) {
    world_cells_draw_shared(g, world);
    return;
  }
  pass_start(g);
  g.write(world, World::sorted_draw_count, 0);
  const uint32_t players = g.read(player::PlayerManager::base, player::PlayerManager::player_array);
  const bool near = players != 0 && (g.read(players, player::Player::state_value) & kPlayerNearClip) != 0;
  kernel::dl_append_clip_ratio(g, near ? kClipRatioNear : kClipRatioDefault);

  const uint32_t mask = g.read(v, View::area_mask), rect = v + View::frustum_bounds_xz;
  const bool first_frame = kernel::words::mode_frame_count.get(g) == 0;
  const int32_t cells = g.read(world, World::loaded_cell_count);
  for (int32_t c = 0; c < cells; c++) {
    const uint32_t slot = world + World::loaded_cells[static_cast<uint32_t>(c)].off;
    const uint32_t h = g.read(slot, LoadedCell::data), cell = g.read(slot, LoadedCell::cell);
    if (!cell_in_rect(g, cell, rect)) continue;
    call_guest(g, sym::res_touch, guest::unread, h);
    const uint32_t data = g.read(h, MemHandle::data);

    each_record(g, data, kCellInstances, ModelInstance::size, [&](uint32_t inst) {
      if (first_frame) {
        g.write(inst, ModelInstance::cell, h);
        call_guest(g, sym::model_instance_light_request, inst);
      }
      if ((g.read(inst, ModelInstance::placement_word) & mask) == 0) return;
      if (seen_in(g, v, inst + ModelInstance::bounds)) instance_take(g, world, inst, h);
    });

    each_record(g, data, kCellItems, WorldItem::size, [&](uint32_t item) {
      const uint16_t flags = g.read(item, WorldItem::flags);
      const uint32_t box = item + WorldItem::box.off;
      if ((flags & actor::kItemTaken) != 0 || (g.read(item, WorldItem::visibility) & mask) == 0) return;
      if (!box_in_active_area(g, box) || (flags & actor::kItemInitialised) == 0) return;
      if (seen_in(g, v, box)) item_take(g, world, item, flags);
    });
  }
  call_guest(g, sym::scene_render, 0, 1);
}
GUEST_ROUTINE(world_cells_draw);

/// 0x00203848 world_table64_entry: a0 World, a1 index. Entry i of the
/// level's model table.
uint32_t world_table64_entry(Guest& g, uint32_t world, int32_t i) {
  return call_guest<uint32_t>(g, sym::block_entry, g.read(world, World::model_table), i);
}
GUEST_ROUTINE(world_table64_entry);

/// 0x00203868 world_table84_entry: a0 World, a1 index. Element i of the
/// fixed-stride light data table, whose first word is the stride.
uint32_t world_table84_entry(Guest& g, uint32_t world, int32_t i) {
  return stride_element(g, g.read(world, World::light_data), i);
}
GUEST_ROUTINE(world_table84_entry);

}  // namespace game::world
