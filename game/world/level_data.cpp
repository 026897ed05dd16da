// Level data accessors (0x00203AB4 .. 0x002069E8): type ids and an actor's
// change of type, area records and floor surfaces of the level geometry,
// level resources and images by id, and ROM keys of the offset tables.
// Indices are not checked: callers pass what the level data defines.
#include "game/world/level_data.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::world {

using game::actor::Actor;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

namespace {

uint32_t geometry_records(Guest& g, uint32_t world, collision::CollisionEntry e) {
  return call_guest<uint32_t>(g, sym::block_entry, g.read(world, World::collision), static_cast<int32_t>(e)) +
         kGeometryRecords;
}

// world_resource_get and world_image_get: the item of an id in a sorted id
// table, loaded from the ROM area its parallel offset table describes.
struct ItemTables {
  Field<uint32_t> ids;
  Field<uint32_t> offsets;
  Field<uint32_t> rom_base;
  uint32_t tag;
};
constexpr ItemTables kResources{World::level_resource_ids, World::level_resources_table, World::rom_level_resources,
                                level_data::kResourceTag};
constexpr ItemTables kImages{World::level_image_ids, World::level_images_table, World::rom_level_images,
                             level_data::kImageTag};

int32_t item_index(Guest& g, uint32_t world, const ItemTables& t, int32_t id) {
  const uint32_t ids = g.read(world, t.ids);
  return call_guest<int32_t>(g, sym::bsearch_int_find, ids + SortedIdTable::ids, g.read(ids, SortedIdTable::count), id);
}

uint32_t item_load(Guest& g, uint32_t world, const ItemTables& t, int32_t index, uint32_t flags, uint32_t sync) {
  GuestFrame frame(g, 8);
  const uint32_t key = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(world, t.offsets),
                                            g.read(world, t.rom_base), index, frame.addr());
  const uint32_t size = g.u32(frame.addr());
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size, flags, 0u, sym::res_unpack_callback,
                              guest::unread, sync);
}

bool image_id_listed(int32_t id) {
  switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 50:
    case 120: return true;
    default: return false;
  }
}

}  // namespace

/// 0x00203AB4 world_type_index: a1 type id (low 16 bits); its first
/// position in the type-id table, -1 when absent or the count is 0 or less.
int32_t world_type_index(Guest& g, uint32_t world, uint32_t type_id) {
  const uint32_t table = g.read(world, World::type_ids);
  const int32_t count = g.read(table, TypeIdTable::count);
  for (int32_t i = 0; i < count; i++)
    if (g.u16(table + TypeIdTable::ids + 2u * static_cast<uint32_t>(i)) == (type_id & 0xFFFF)) return i;
  return -1;
}
GUEST_ROUTINE(world_type_index);

/// 0x00203AF4 world_type_id: a1 type index; its u16 id.
uint32_t world_type_id(Guest& g, uint32_t world, int32_t index) {
  return g.u16(g.read(world, World::type_ids) + TypeIdTable::ids + 2u * static_cast<uint32_t>(index));
}
GUEST_ROUTINE(world_type_id);

/// 0x00203B0C actor_set_type: a1 Actor, a2 type id, a3 initial animation.
/// Nothing for the actor's own id or an id the table lacks; otherwise the
/// new index and id, and the new type's model and animations loaded.
void actor_set_type(Guest& g, uint32_t world, uint32_t actor, uint32_t type_id, int32_t anim) {
  const uint16_t id = static_cast<uint16_t>(type_id);
  if (id == g.read(actor, Actor::type_id)) return;
  const int32_t index = world_type_index(g, world, id);
  if (index < 0) return;
  g.write(actor, Actor::type_index, static_cast<uint16_t>(index));
  g.write(actor, Actor::type_id, id);
  call_guest(g, sym::actor_load_resources, actor, g.read(world, World::type_data_table),
             g.read(world, World::rom_type_data), anim);
}
GUEST_ROUTINE(actor_set_type);

/// 0x00203B90 world_area_record: a1 floor surface; its AreaRecord, 0 for no surface.
uint32_t world_area_record(Guest& g, uint32_t world, uint32_t surface) {
  if (surface == 0) return 0;
  return geometry_records(g, world, collision::kEntryAreas) +
         collision::AreaRecord::size * g.read(surface, collision::CollisionTriangle::area);
}
GUEST_ROUTINE(world_area_record);

/// 0x00203BE8 world_surface_index: a1 floor surface; its index, -1 for no
/// surface.
int32_t world_surface_index(Guest& g, uint32_t world, uint32_t surface) {
  if (surface == 0) return -1;
  //! faithful: the difference is divided unsigned, so a surface below the table gives a large index.
  return static_cast<int32_t>((surface - geometry_records(g, world, collision::kEntryTriangles)) /
                              collision::CollisionTriangle::size);
}
GUEST_ROUTINE(world_surface_index);

/// 0x00203C2C world_surface: a1 index; the address of that floor surface.
uint32_t world_surface(Guest& g, uint32_t world, int32_t index) {
  return geometry_records(g, world, collision::kEntryTriangles) +
         collision::CollisionTriangle::size * static_cast<uint32_t>(index);
}
GUEST_ROUTINE(world_surface);

/// 0x00204638 world_resource_get: a1 level resource id, a2 load flags, a3
/// synchronous flag; its MemHandle, or 0 for an unknown id or a pending load.
uint32_t world_resource_get(Guest& g, uint32_t world, int32_t id, uint32_t flags, uint32_t sync) {
  const int32_t index = item_index(g, world, kResources, id);
  return index < 0 ? 0 : item_load(g, world, kResources, index, flags, sync);
}
GUEST_ROUTINE(world_resource_get);

/// 0x002046D8 world_image_get: as world_resource_get over the level
/// images, with load flags added by image id.
uint32_t world_image_get(Guest& g, uint32_t world, int32_t id, uint32_t flags, uint32_t sync) {
  const int32_t index = item_index(g, world, kImages, id);
  if (index < 0) return 0;
  flags |= image_id_listed(id) ? kImageFlagsListed : kImageFlagsOther;
  return item_load(g, world, kImages, index, flags, sync);
}
GUEST_ROUTINE(world_image_get);

/// 0x0020483C world_table3c_entry: a1 texture index; its ROM key to the
/// word at a2 and its size to the word at a3.
void world_table3c_entry(Guest& g, uint32_t world, int32_t index, uint32_t key_out, uint32_t size_out) {
  g.write_u32(key_out, call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(world, World::textures_table),
                                            g.read(world, World::rom_textures), index, size_out));
}
GUEST_ROUTINE(world_table3c_entry);

/// 0x00204878 world_type_data_key: a1 type index; the ROM key of its data.
uint32_t world_type_data_key(Guest& g, uint32_t world, int32_t index) {
  return call_guest<uint32_t>(g, sym::block_entry_rebased, g.read(world, World::type_data_table),
                              g.read(world, World::rom_type_data), index);
}
GUEST_ROUTINE(world_type_data_key);

/// 0x00205890 level_info_value: a0 index (the level variant); the first
/// word of the record that entry a0 of the level info table points to.
uint32_t level_info_value(Guest& g, int32_t index) {
  return g.u32(g.u32(level_data::kLevelInfoTable + 4u * static_cast<uint32_t>(index)));
}
GUEST_ROUTINE(level_info_value);

/// 0x002069E8 world_last_level_index: the number of levels minus 1.
int32_t world_last_level_index(Guest& g) {
  return static_cast<int32_t>(g.u32(g.read(World::base, World::level_directory_table))) - 1;
}
GUEST_ROUTINE(world_last_level_index);

}  // namespace game::world
