// World boot (0x00412208) and the persistence store's reload and the type
// record read (0x004143A0, 0x004143C8, 0x00414AA4): the main container's
// entries land in the World once, the pools get their arrays, and level 0
// starts.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/dma.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/sound/sym.h"
#include "game/world/level_lifecycle.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Field;
using guest::Guest;
using guest::GuestFrame;
using kernel::MemHandle;

namespace {

using F = Field<uint32_t>;

// How a main entry reaches the World: a sub-container keeps its ROM address
// and offset table; an entry keeps its handle and/or its data.
struct MainEntry {
  int32_t entry;
  uint32_t callback;  // 0 none
  bool sub_container;
  F first;   // ROM address, or the handle (kNone when not kept)
  F second;  // offset table, or the data (kNone when not kept)
};
constexpr F kNone{0xFFFF};

constexpr MainEntry kMainEntries[] = {
    {5, 0, true, World::rom_level_directory, World::level_directory_table},
    {3, 0, true, World::rom_textures, World::textures_table},
    {2, 0, false, kNone, World::type_ids},
    {0, 0, true, World::rom_type_data, World::type_data_table},
    {1, sym::placements_load, false, kNone, World::descriptors},
    {4, sym::object_types_load, false, World::object_types_handle, kNone},
    {9, 0, false, kNone, World::level_resource_ids},
    {8, 0, true, World::rom_level_resources, World::level_resources_table},
    {7, 0, false, kNone, World::start_points},
    {10, 0, false, kNone, World::model_table},
    {11, 0, false, kNone, World::light_data},
    {6, 0, false, World::persist_handle, World::persist_store},
    {12, sym::res_unpack_callback, false, kNone, World::rumble_envelopes},
    {13, sym::res_unpack_callback, false, kNone, World::rumble_triggers},
    {14, sym::res_unpack_callback, false, kNone, World::rumble_trigger_ids},
    {16, 0, false, kNone, World::level_image_ids},
    {15, 0, true, World::rom_level_images, World::level_images_table},
    {17, 0, true, World::rom_sub17, World::sub17_table},
    {18, 0, true, World::rom_sub18, World::backdrop_table},
};
constexpr int32_t kPersistEntry = 6;
constexpr int32_t kMainLevel = -1;  // loaded_or_stop's "main container"

void write_if_kept(Guest& g, uint32_t world, F f, uint32_t v) {
  if (f.off != kNone.off) g.write(world, f, v);
}

void load_main_entry(Guest& g, uint32_t world, uint32_t table, uint32_t container, const MainEntry& e) {
  if (e.sub_container) {
    const uint32_t rom = call_guest<uint32_t>(g, sym::block_entry_rebased, table, container, e.entry);
    g.write(world, e.first, rom);
    load_offset_table_or_stop(g, world + e.second.off, rom, e.entry, kMainLevel);
    return;
  }
  const uint32_t h =
      loaded_or_stop(g,
                     call_guest<uint32_t>(g, sym::res_load_entry, guest::unread, table, static_cast<uint32_t>(e.entry),
                                          container, world, e.callback, guest::unread),
                     e.entry, kMainLevel);
  write_if_kept(g, world, e.first, h);
  write_if_kept(g, world, e.second, g.read(h, MemHandle::data));
}

}  // namespace

/// 0x00412208 world_boot_init: a0 World, a1 ROM address of the main data
/// container. Clears the World's level words, loads the main entries into
/// their fields, allocates the program-long pools, restores the persistence
/// store, reads the two type records and starts level 0.
void world_boot_init(Guest& g, uint32_t world, uint32_t container) {
  g.write(world, World::level_building, 0);
  g.write(world, World::level_running, 0);
  call_guest<uint32_t>(g, sym::world_transition_reset, world);
  g.write(world, World::persist_fresh, 0);
  g.write(world, World::level_id, -1);
  g.write(world, World::level_order_index, 0);
  g.write(world, World::level_variant, 0u);
  g.write(world, World::previous_episode, 0u);
  g.write(world, World::episode, 0u);
  g.write(world, World::stage, 0u);
  g.write(world, World::instance_tick_accumulator, 0.0f);
  g.write(world, World::spin_angle, 0.0f);
  call_guest(g, sym::players_level_start, player::PlayerManager::base);
  for (uint32_t i = 0; i < 3; i++) g.write(world, World::spin_quat[i], 0.0f);
  g.write(world, World::spin_quat[3], lifecycle_data::kSpinQuatW.get(g));
  call_guest(g, sym::res_purge_all);

  // The main container's table is kept for the program's life but named only here.
  uint32_t table = 0;
  {
    GuestFrame frame(g, 4);
    load_offset_table_or_stop(g, frame.addr(), container, -1, kMainLevel);
    table = g.u32(frame.addr());
  }
  for (const MainEntry& e : kMainEntries) {
    load_main_entry(g, world, table, container, e);
    if (e.entry != kPersistEntry) continue;
    GuestFrame frame(g, 4);
    g.write(world, World::rom_persist,
            call_guest<uint32_t>(g, sym::block_entry_rebased_sized, table, container, kPersistEntry, frame.addr()));
    g.write(world, World::persist_size, g.u32(frame.addr()));
  }

  call_guest(g, sym::objects_pool_alloc, world + World::object_pool);
  call_guest(g, sym::world_item_pool_alloc, world + World::item_pool);
  call_guest(g, sym::actor_pool_alloc, world + World::actor_pool);
  call_guest(g, sym::voice_speakers_init, kernel::ext::kSpeakerPool);
  world_reload_data_reset(g, world);
  world_type_record_load(g, world, world + World::type_6200, lifecycle::kTypeRecordA);
  world_type_record_load(g, world, world + World::type_6202, lifecycle::kTypeRecordB);
  call_guest(g, sym::backdrop_reset);
  call_guest(g, sym::level_start, world, 0, 0);
}
GUEST_ROUTINE(world_boot_init);

/// 0x004143A0 world_reload_data_reset: a0 World. The store's reload, and the
/// level order starts again.
void world_reload_data_reset(Guest& g, uint32_t world) {
  world_reload_data(g, world);
  g.write(world, World::level_order_index, 0);
}
GUEST_ROUTINE(world_reload_data_reset);

/// 0x004143C8 world_reload_data: a0 World. The persistence store's loaded
/// copy gets the ROM's bytes again in place; World +0x08 = 1.
void world_reload_data(Guest& g, uint32_t world) {
  call_guest(g, sym::dma_read_sync, kernel::DmaRecord::base, g.read(world, World::rom_persist),
             g.read(world, World::persist_size), g.read(g.read(world, World::persist_handle), MemHandle::data));
  g.write(world, World::persist_fresh, 1);
}
GUEST_ROUTINE(world_reload_data);

/// 0x00414AA4 world_type_record_load: a0 World, a1 28-byte destination, a2
/// level-data type id. The type's record, or word +8 = 0 for an absent type;
/// a load that gives nothing leaves the destination as it was.
void world_type_record_load(Guest& g, uint32_t world, uint32_t out, int32_t type_id) {
  const int32_t i = call_guest<int32_t>(g, sym::world_type_index, world, static_cast<uint32_t>(type_id));
  if (i == -1) {
    g.write_u32(out + 8, 0);
    return;
  }
  const uint32_t key = call_guest<uint32_t>(g, sym::world_type_data_key, world, i);
  constexpr uint32_t kFlags = 0, kWait = 1;
  const uint32_t header = call_guest<uint32_t>(g, sym::res_get, guest::unread, key, lifecycle::kTypeHeaderBytes, kFlags,
                                               0u, 0u, guest::unread, kWait);
  if (header == 0) return;
  uint32_t rom = 0, size = 0;
  {
    GuestFrame frame(g, 4);
    rom =
        call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(header, MemHandle::data), key, 1, frame.addr());
    size = g.u32(frame.addr());
  }
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, rom, size, kFlags, 0u,
                                          sym::model_prepare_callback, guest::unread, kWait);
  if (h != 0 && g.read(h, MemHandle::data) != 0) {
    uint32_t e = call_guest<uint32_t>(g, sym::block_entry, g.read(h, MemHandle::data), 2);
    for (int level = 0; level < 3; level++) e = call_guest<uint32_t>(g, sym::block_entry, e, 0);
    for (uint32_t w = 0; w < lifecycle::kTypeRecordWords; w++) g.write_u32(out + 4 * w, g.u32(e + 4 * w));
  }
  if (h != 0) call_guest(g, sym::mem_free, guest::unread, h);
  call_guest(g, sym::mem_free, guest::unread, header);
}
GUEST_ROUTINE(world_type_record_load);

}  // namespace game::world
