// Level teardown and level start (0x00412A68, 0x00412DB8): the previous
// level's entries and resources go, every per-level module is reset, the
// level container's entries are loaded through their loaders, and the
// actors and players enter their first states before the level runs.
#include "game/world/level_lifecycle.h"

#include <cstdio>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/kernel/worker.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/overlays.h"
#include "game/records/screen/view.h"
#include "game/records/sound/emitter.h"
#include "game/records/world/marker_level.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/level_order.h"
#include "game/world/sym.h"
#include "lib/runtime/error.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;
using kernel::MemHandle;
using player::Player;
using player::PlayerManager;
using C = actor::ActorStateController;

namespace {

// The level container's entries.
enum LevelEntry : int32_t {
  kInfo = 0,
  kCollision = 1,
  kPointSets = 2,
  kPlacements = 3,
  kCellGrid = 4,
  kCellData = 5,
  kSortedItems = 6,
  kEvents = 7,
};

// The handles teardown frees, in its order.
constexpr guest::Field<uint32_t> kLevelHandles[] = {
    World::level_table_handle, World::collision_handle,   World::cell_grid_handle, World::cell_data_table_handle,
    World::level_info_handle,  World::actor_array_handle, World::events_handle,    World::point_sets_handle,
    World::backdrop_handle,    World::matrix_pool_handle};

// Sorted-item data (level entry 6): a word not read, the count, the records.
struct SortedItemData {
  static constexpr guest::Field<int32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};

uint32_t data_of(Guest& g, uint32_t handle) { return g.read(handle, MemHandle::data); }

// An actor enters the state its set-up asked for while the level was built.
void enter_requested_state(Guest& g, uint32_t a) {
  const uint32_t c = a + Actor::controller;
  call_guest<int32_t>(g, sym::actor_set_state, a, c, static_cast<int32_t>(g.read(c, C::state)));
}

// Loads entry i of the level container at rom; stops the game when it has
// no data. The level's loads carry no name tag (res_get does not read it).
uint32_t load_level_entry(Guest& g, uint32_t world, uint32_t rom, int32_t i, uint32_t callback) {
  const uint32_t h = call_guest<uint32_t>(g, sym::res_load_entry, guest::unread, g.read(world, World::level_table),
                                          static_cast<uint32_t>(i), rom, world, callback, guest::unread);
  return loaded_or_stop(g, h, i, g.read(world, World::level_id));
}

}  // namespace

uint32_t load_offset_table_or_stop(Guest& g, uint32_t out, uint32_t rom, int32_t entry, int32_t level) {
  return loaded_or_stop(g, call_guest<uint32_t>(g, sym::res_load_offset_table, guest::unread, out, rom, guest::unread),
                        entry, level);
}

uint32_t loaded_or_stop(Guest& g, uint32_t handle, int32_t entry, int32_t level) {
  if (handle != 0 && data_of(g, handle) != 0) return handle;
  // deviation: the console stores the missing data pointer and runs on into a crash.
  char container[48];
  if (level < 0)
    std::snprintf(container, sizeof container, "the game's main data container");
  else
    std::snprintf(container, sizeof container, "the container of level %d", level);
  char what[32];
  if (entry < 0)
    std::snprintf(what, sizeof what, "The table of");
  else
    std::snprintf(what, sizeof what, "Entry %d of", entry);
  rt::error_report("%s %s cannot be loaded, so the %s cannot start.", what, container, level < 0 ? "game" : "level");
  RT_FATAL(1);
}

/// 0x00412A68 level_teardown: a0 World. The loaded level's sounds stop, its
/// actors give their resources back and its ten handles are freed; the main
/// container's entries and the pools' arrays stay.
void level_teardown(Guest& g, uint32_t world) {
  const uint32_t first = g.read(PlayerManager::base, PlayerManager::play_head);
  if (first != 0) call_guest(g, sym::player_emitter_stop, first);
  call_guest(g, sym::emitter_pool_stop_all, call_guest<uint32_t>(g, sym::emitter_pool_get));
  call_guest(g, sym::sound_clear_follow);
  call_guest(g, sym::world_actors_release_flagged, world);
  call_guest(g, sym::backdrop_free);
  for (const guest::Field<uint32_t> f : kLevelHandles) call_guest(g, sym::mem_free, guest::unread, g.read(world, f));
  call_guest(g, sym::voice_speakers_free, kernel::ext::kSpeakerPool);
}
GUEST_ROUTINE(level_teardown);

/// 0x00412DB8 level_start: a0 World, a1 index into the level directory
/// (past its end: the last level, and the stored start is not kept), a2
/// non-zero keeps the use-stored-start flag. Tears the loaded level down,
/// loads and builds the new one and leaves it running.
void level_start(Guest& g, uint32_t world, int32_t index, int32_t keep_start) {
  g.write(world, World::level_building, 1);
  g.write(world, World::level_running, 0);
  call_guest(g, sym::world_cells_release, world);
  call_guest(g, sym::worker_flush, kernel::WorkerRecord::base);
  call_guest(g, sym::res_purge_all);
  if (g.read(world, World::level_id) != -1) level_teardown(g, world);
  call_guest(g, sym::res_purge_all);
  kernel::words::mode_frame_count.set(g, 0);
  call_guest(g, sym::res_set_sync_loads, lifecycle::kSyncLoads);
  call_guest(g, sym::world_frame_lists_clear, world);
  call_guest(g, sym::objects_pool_init, world + World::object_pool,
             data_of(g, g.read(world, World::object_types_handle)));
  call_guest(g, sym::world_item_pool_init, world + World::item_pool);
  call_guest(g, sym::actor_pool_init, world + World::actor_pool);
  call_guest(g, sym::collision_results_init);
  call_guest(g, sym::dyn_lights_init, world + World::dyn_lights);

  const uint32_t directory = g.read(world, World::level_directory_table);
  const int32_t levels = g.s32(directory);
  if (index >= levels) {
    index = levels - 1;
    keep_start = 0;
  }
  g.write(world, World::level_id, index);
  level_select_by_code(g, world, static_cast<int32_t>(g.read(world, World::destination_key)));
  if (keep_start == 0) g.write(world, World::use_stored_start, 0);

  const bool multi_player = player::multi_player.get(g) != 0;
  const int32_t matrices = multi_player ? lifecycle::kMatricesMultiPlayer : lifecycle::kMatrices;
  const uint32_t bytes = static_cast<uint32_t>(matrices) * lifecycle::kMatrixBytes;
  const uint32_t pool =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, lifecycle::kMatrixPoolFlags, guest::unread);
  // deviation: the console hands the pool a missing block; no frame could be drawn.
  if (pool == 0 || data_of(g, pool) == 0) {
    rt::error_report("The matrix pool cannot get its %u bytes, so level %d cannot start.", bytes, index);
    RT_FATAL(1);
  }
  g.write(world, World::matrix_pool_handle, pool);
  call_guest(g, sym::matrix_pool_init, world + World::matrix_pool, data_of(g, pool), matrices);

  const uint32_t rom =
      call_guest<uint32_t>(g, sym::block_entry_rebased, directory, g.read(world, World::rom_level_directory), index);
  g.write(world, World::level_table_handle,
          load_offset_table_or_stop(g, world + World::level_table.off, rom, -1, index));

  uint32_t h = load_level_entry(g, world, rom, kCollision, sym::level_collision_load);
  g.write(world, World::collision_handle, h);
  g.write(world, World::collision, data_of(g, h));
  h = load_level_entry(g, world, rom, kCellGrid, sym::res_unpack_callback);
  g.write(world, World::cell_grid_handle, h);
  g.write(world, World::cell_grid, data_of(g, h));
  const uint32_t cells_rom =
      call_guest<uint32_t>(g, sym::block_entry_rebased, g.read(world, World::level_table), rom, kCellData);
  g.write(world, World::rom_cell_data, cells_rom);
  g.write(world, World::cell_data_table_handle,
          load_offset_table_or_stop(g, world + World::cell_data_table.off, cells_rom, kCellData, index));
  g.write(world, World::point_sets_handle, load_level_entry(g, world, rom, kPointSets, sym::level_point_sets_load));
  h = load_level_entry(g, world, rom, kInfo, 0u);
  g.write(world, World::level_info_handle, h);
  g.write(world, World::level_info, data_of(g, h));
  call_guest(g, sym::level_lights_setup, world);
  h = load_level_entry(g, world, rom, kSortedItems, sym::res_unpack_callback);
  g.write(world, World::backdrop_handle, h);
  g.write(world, World::sorted_item_defs, data_of(g, h) + SortedItemData::records);
  g.write(world, World::sorted_item_count, g.read(data_of(g, h), SortedItemData::count));
  call_guest(g, sym::backdrop_load);
  g.write(world, World::actors, 0u);
  g.write(world, World::actor_count, 0);
  g.write(world, World::actor_array_handle, load_level_entry(g, world, rom, kPlacements, sym::level_actors_load));
  g.write(world, World::events_handle, load_level_entry(g, world, rom, kEvents, sym::res_unpack_callback));

  call_guest(g, sym::world_kind13_find, world);
  g.write(world, World::level_building, 0);
  call_guest(g, sym::level_events_link, world, data_of(g, g.read(world, World::events_handle)));
  g.write(world, World::kind12_count, call_guest<int32_t>(g, sym::world_kind12_count, world));
  screen::meter_data::emptied.set(g, 0);
  if (static_cast<int32_t>(g.read(world, World::destination_key)) == marker_level::kEntryKey)
    call_guest(g, sym::target_level_setup, world);
  if (!multi_player) call_guest(g, sym::players_world_byte_copy, world);

  const uint32_t actors = g.read(world, World::actors);
  const int32_t end = g.read(world, World::actor_count);
  for (int32_t i = g.read(world, World::first_non_player); i < end; i++)
    enter_requested_state(g, actors + static_cast<uint32_t>(i) * Actor::size);
  for (uint32_t p = g.read(PlayerManager::base, PlayerManager::play_head); p != 0; p = g.read(p, Player::list_next)) {
    enter_requested_state(g, p + Player::body);
    enter_requested_state(g, p + Player::held);
  }
  call_guest(g, sym::world_roster_actors_despawn, world);
  call_guest(g, sym::level_events_replay, world);
  g.write(world, World::level_running, 1);

  call_guest(g, sym::emitter_pool_init, sound::SoundEmitterPool::base, sound::SoundEmitterPool::kRecords,
             static_cast<int32_t>(sound::SoundEmitterPool::kCount));
  call_guest(g, sym::players_level_start, PlayerManager::base);
  call_guest(g, sym::views_level_reset, screen::Screen::base);
  call_guest(g, sym::screen_update, screen::Screen::base);
  if (multi_player) call_guest(g, sym::level_cells_preload, world);
}
GUEST_ROUTINE(level_start);

}  // namespace game::world
