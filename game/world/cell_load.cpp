// The cell load callback (0x00413BFC): a cell's raw entry (four planar
// placement lists) becomes its runtime block of model instances, world
// items and light volumes, the items lit once by the cell's lights.
#include <algorithm>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/world_item.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/render/lights.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/cells.h"
#include "game/world/level_data.h"
#include "game/world/light_sample.h"
#include "game/world/model_instance.h"
#include "game/world/persist.h"
#include "game/world/sym.h"

namespace game::world {

using actor::ItemPlacement;
using actor::WorldItem;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using ::game::kernel::LoadRequest;
using ::game::kernel::MemHandle;
using math::ArrayBlock;
using math::OffsetBlock;
using render::LightPlacement;
using render::LightVolume;

namespace {

constexpr uint32_t kKeepInPlace = 1, kCopyBack = 1;
constexpr uint32_t kBlockHeader = 24;  // count 3, four offsets, one unused word
// Entries of the raw cell.
enum RawEntry : int32_t { kRawCompact, kRawInstances, kRawItems, kRawLights };

uint32_t raw_entry(Guest& g, uint32_t raw, int32_t e) { return call_guest<uint32_t>(g, sym::block_entry, raw, e); }
uint32_t records(Guest& g, uint32_t raw, int32_t e) { return g.read(raw_entry(g, raw, e), ArrayBlock::record_count); }

// Interleaves a raw entry in place (the runtime area at scratch is written
// afterwards) and returns its first record.
uint32_t interleave(Guest& g, uint32_t raw, int32_t e, uint32_t scratch) {
  const uint32_t src = raw_entry(g, raw, e);
  call_guest(g, sym::array_block_transpose, src, scratch, kCopyBack);
  return src + ArrayBlock::records;
}

// Entry i of the runtime block begins at offset off: its ArrayBlock header
// is written and the block counts it.
uint32_t begin_entry(Guest& g, uint32_t block, int32_t i, uint32_t off, uint32_t size, uint32_t n) {
  g.write(block, OffsetBlock::offset(i), off);
  g.write(block + off, ArrayBlock::record_size, size);
  g.write(block + off, ArrayBlock::record_count, n);
  g.write(block, OffsetBlock::count, static_cast<uint32_t>(i + 1));
  return block + off + ArrayBlock::records;
}

}  // namespace

/// 0x00413BFC level_cell_load: a0 World, a1 LoadRequest of a cell. A raw
/// entry without entries stays as loaded; without memory for the runtime
/// block the request ends with no data, and streaming asks again.
void level_cell_load(Guest& g, uint32_t world, uint32_t request) {
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, kKeepInPlace) == 0) return;
  const uint32_t raw = g.read(g.read(request, LoadRequest::handle), MemHandle::data);
  if (g.read(raw, OffsetBlock::count) == 0) return;
  const uint32_t c0 = records(g, raw, kRawCompact), c1 = records(g, raw, kRawInstances);
  const uint32_t c2 = records(g, raw, kRawItems), c3 = records(g, raw, kRawLights);
  const uint32_t items_at = kBlockHeader + ArrayBlock::header_size + (c0 + c1) * ModelInstance::size;
  const uint32_t lights_at = items_at + ArrayBlock::header_size + c2 * WorldItem::size;
  const uint32_t end = lights_at + ((c3 * LightVolume::size + 15u) & ~7u);
  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request, end);
  if (h == 0) {
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
    return;
  }
  const uint32_t block = g.read(h, MemHandle::data);
  const uint32_t triangles = world_surface(g, world, 0);

  // Instances: the first form, then the second.
  const uint32_t compact = interleave(g, raw, kRawCompact, block + kBlockHeader);
  const uint32_t full = interleave(g, raw, kRawInstances, block + kBlockHeader);
  const uint32_t instances = begin_entry(g, block, kCellInstances, kBlockHeader, ModelInstance::size, c0 + c1);
  const float unit = g.read(g.read(world, World::level_info), LevelInfo::unit);
  for (uint32_t k = 0; k < c0; k++) {
    const uint32_t pl = compact + k * CompactPlacement::size;
    model_instance_init_compact(g, instances + k * ModelInstance::size, pl,
                                world_type_data_key(g, world, g.read(pl, CompactPlacement::type_index)), triangles,
                                unit);
  }
  for (uint32_t k = 0; k < c1; k++) {
    const uint32_t pl = full + k * InstancePlacement::size;
    model_instance_init(g, instances + (c0 + k) * ModelInstance::size, pl,
                        world_type_data_key(g, world, g.read(pl, InstancePlacement::type_index)), triangles);
  }

  // Items, with those taken in an earlier visit marked so.
  const uint32_t item_pl = interleave(g, raw, kRawItems, block + items_at);
  const uint32_t items = begin_entry(g, block, kCellItems, items_at, WorldItem::size, c2);
  const int32_t level = g.read(world, World::level_id);
  for (uint32_t k = 0; k < c2; k++) {
    const uint32_t item = items + k * WorldItem::size, pl = item_pl + k * ItemPlacement::size;
    call_guest(g, sym::world_item_init, item, pl, world_type_data_key(g, world, g.read(pl, ItemPlacement::type_index)),
               triangles);
    if (persist_bit_test_any(g, world, kPersistPlacements, level, g.read(item, WorldItem::persist_index)) != 0)
      g.write(item, WorldItem::flags, static_cast<uint16_t>(g.read(item, WorldItem::flags) | actor::kItemTaken));
  }

  // Lights.
  const uint32_t light_pl = interleave(g, raw, kRawLights, block + lights_at);
  const uint32_t lights = begin_entry(g, block, kCellLights, lights_at, LightVolume::size, c3);
  g.write(block, OffsetBlock::offset(kCellLights + 1), end);
  const uint32_t listed = std::min(c3, kMaxCombinedLights);
  GuestFrame frame(g, 4 * kMaxCombinedLights + math::Vec3::size);
  const uint32_t list = frame.addr(), point = frame.addr(4 * kMaxCombinedLights);
  for (uint32_t k = 0; k < c3; k++) {
    const uint32_t v = lights + k * LightVolume::size;
    call_guest(g, sym::light_volume_init, v, light_pl + k * LightPlacement::size);
    if (k < listed) g.write_u32(list + 4 * k, v);
  }

  for (uint32_t k = 0; k < c2; k++) {
    const uint32_t item = items + k * WorldItem::size;
    const float lift = call_guest<float>(g, sym::actor_collision_height, item) * kItemLightHeight.get(g);
    math::write_vec3(g, point,
                     {g.read(item, WorldItem::position[0]), g.read(item, WorldItem::position[1]) + lift,
                      g.read(item, WorldItem::position[2])});
    lights_combine(g, list, static_cast<int32_t>(listed), point, item + WorldItem::light);
    g.copy(item + WorldItem::light_copy, item + WorldItem::light, kLightRecordSize);
  }
  call_guest(g, sym::res_replace, guest::unread, request, h);
}
GUEST_ROUTINE(level_cell_load);

}  // namespace game::world
