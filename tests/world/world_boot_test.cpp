// World boot, the persistence store's reload and a level change through the
// world update, over the real resource manager and a cartridge image with
// the level data (a main container of 19 entries and two levels). The
// loaders and the World's own routines are the game's; other subsystems'
// routines are faked and noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/level_lifecycle.h"
#include "game/world/sym.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/support/call_log.h"
#include "tests/world/support/level_rom.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::MemHandle;
using worldtest::hex;
using worldtest::LevelRom;

constexpr uint32_t kW = World::base;
// One image shared by all the tests; they compare guest memory with its parts and do not change
// it.
const LevelRom& rom() { return worldtest::level_rom(); }

// The World's fields of the level's ten handles, as teardown frees them.
const guest::Field<uint32_t> kLevelHandles[] = {
    World::level_table_handle, World::collision_handle,   World::cell_grid_handle, World::cell_data_table_handle,
    World::level_info_handle,  World::actor_array_handle, World::events_handle,    World::point_sets_handle,
    World::backdrop_handle,    World::matrix_pool_handle};

// Boots the world on the real resource manager and compares the World's fields with the image.
// Faked subsystems leave their name in the log. Allocation and freeing are logged as well but
// still carried out, so the tests can follow handles from get to free.
class WorldBootTest : public kerneltest::ResourceTest {
 protected:
  const std::vector<uint8_t>& rom_image() const override { return rom().rom; }
  void SetUp() override {
    ResourceTest::SetUp();
    lifecycle_data::kSpinQuatW.set(g, 0.5f);
    game::kernel::words::frame_step.set(g, 1.0f);
    // A pattern in the seven words of this record tells words the boot leaves alone from those it
    // sets to 0.
    for (uint32_t w = 0; w < 7; w++) g.write_u32(kW + World::type_6202 + 4 * w, 0xAAAAAAAAu);
    // The name is captured by value in each fake, since the list ends with the loop and the fakes
    // run later.
    for (const auto& [addr, name] : std::vector<std::pair<uint32_t, std::string>>{
             {sym::players_level_start, "players_level_start"},
             {sym::objects_pool_alloc, "objects_pool_alloc"},
             {sym::objects_pool_init, "objects_pool_init"},
             {sym::voice_speakers_init, "voice_speakers_init"},
             {sym::voice_speakers_alloc, "voice_speakers_alloc"},
             {sym::voice_speakers_free, "voice_speakers_free"},
             {sym::backdrop_reset, "backdrop_reset"},
             {sym::backdrop_load, "backdrop_load"},
             {sym::backdrop_free, "backdrop_free"},
             {sym::collision_results_init, "collision_results_init"},
             {sym::dyn_lights_init, "dyn_lights_init"},
             {sym::matrix_pool_init, "matrix_pool_init"},
             {sym::tri_build, "tri_build"},
             {sym::collision_vertex_scale, "collision_vertex_scale"},
             {sym::actor_spawn_placement, "actor_spawn_placement"},
             {sym::player_spawn_actors, "player_spawn_actors"},
             {sym::level_events_replay, "level_events_replay"},
             {sym::emitter_pool_init, "emitter_pool_init"},
             {sym::emitter_pool_stop_all, "emitter_pool_stop_all"},
             {sym::sound_clear_follow, "sound_clear_follow"},
             {sym::player_emitter_stop, "player_emitter_stop"},
             {sym::views_level_reset, "views_level_reset"},
             {sym::screen_update, "screen_update"},
             // the frame's other subsystems
             {sym::matrix_pool_reset, "matrix_pool_reset"},
             {sym::model_vertex_buffer_flip, "model_vertex_buffer_flip"},
             {sym::players_frame_reset, "players_frame_reset"},
             {sym::players_register_collidable, "players_register_collidable"},
             {sym::world_cells_stream, "world_cells_stream"},
             {sym::screen_render, "screen_render"},
             {sym::objects_update, "objects_update"},
             {sym::players_update_extra_actors, "players_update_extra_actors"},
             {sym::model_system_update, "model_system_update"}})
      fake(addr, [this, name](Guest&) { log.note(name); });
    fake(sym::emitter_pool_get, [](Guest& tg) { tg.set_v0(0x800C4238); });
    fake(sym::cutscene_in_window, [](Guest& tg) { tg.set_v0(0); });
    // Model data as it came: the type record reads it unprepared.
    fake(sym::model_prepare_callback, [](Guest& tg) { game::kernel::res_load_unpack(tg, tg.a1(), 0); });
    fake(sym::mem_free, [this](Guest& tg) {
      // Noted before the handle is really freed, so the line is in the log even if the free itself
      // fails.
      log.note("free " + hex(tg.a1()));
      game::kernel::mem_free(tg, guest::unread, tg.a1());
    });
    fake(sym::res_get, [this](Guest& tg) {
      // The key is saved first because running the real routine may change the registers. The
      // handle is known afterwards, and it has to be put into v0 by hand as the host function
      // returns it as a C++ value.
      const uint32_t key = tg.a1();
      const uint32_t h = game::kernel::res_get(tg, guest::unread, tg.a1(), tg.a2(), tg.a3(), tg.stack_arg(4),
                                               tg.stack_arg(5), guest::unread, tg.stack_arg(7));
      // The layout matters to the boot test: the key is the 8 characters from position 4 and the
      // handle starts at position 13.
      log.note("get " + hex(key) + " " + hex(h));
      tg.set_v0(h);
    });
  }
  void boot() {
    on_main([](Guest& tg) { call_guest(tg, sym::world_boot_init, kW, LevelRom::kMainRom); });
  }
  std::vector<uint8_t> data_bytes(uint32_t addr, const worldtest::Blob& want) const {
    return bytes(addr, static_cast<uint32_t>(want.size()));
  }
  // Picks out one sort of call in its logged order, so a test can compare frees without listing
  // every subsystem's line.
  std::vector<std::string> lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  tftest::CallLog log;
};

TEST_F(WorldBootTest, EveryMainEntryLandsInItsField) {
  boot();
  ASSERT_EQ(faults(), "");
  // Sub-containers: their ROM address and their kept offset table.
  const struct {
    uint32_t entry;
    guest::Field<uint32_t> rom, table;
  } kSubs[] = {{5, World::rom_level_directory, World::level_directory_table},
               {3, World::rom_textures, World::textures_table},
               {0, World::rom_type_data, World::type_data_table},
               {8, World::rom_level_resources, World::level_resources_table},
               {15, World::rom_level_images, World::level_images_table},
               {17, World::rom_sub17, World::sub17_table},
               {18, World::rom_sub18, World::backdrop_table}};
  for (const auto& s : kSubs) {
    EXPECT_EQ(g.read(kW, s.rom), rom().main_entry_rom(s.entry)) << s.entry;
    const worldtest::Blob& e = rom().main_entries[s.entry];
    // The last byte of the big-endian count, enough for containers of fewer than 256 entries.
    const uint32_t n = uint32_t{e[3]};
    // The kept table is the count, n offsets and one closing offset, n + 2 words. A container of 2
    // entries therefore keeps 16 bytes.
    EXPECT_EQ(bytes(g.read(kW, s.table), 4 * (n + 2)), worldtest::Blob(e.begin(), e.begin() + 4 * (n + 2))) << s.entry;
  }
  // Data pointers on the entries' bytes, packed ones unpacked.
  const struct {
    uint32_t entry;
    guest::Field<uint32_t> data;
  } kData[] = {{1, World::descriptors},         {2, World::type_ids},           {6, World::persist_store},
               {7, World::start_points},        {9, World::level_resource_ids}, {10, World::model_table},
               {11, World::light_data},         {12, World::rumble_envelopes},  {13, World::rumble_triggers},
               {14, World::rumble_trigger_ids}, {16, World::level_image_ids}};
  for (const auto& d : kData)
    EXPECT_EQ(data_bytes(g.read(kW, d.data), rom().main_entries[d.entry]), rom().main_entries[d.entry]) << d.entry;
  // The handle and the direct pointer must name the same memory, and the ROM address and size are
  // kept as well, since the reload fetches the store again.
  EXPECT_EQ(g.read(g.read(kW, World::persist_handle), MemHandle::data), g.read(kW, World::persist_store));
  EXPECT_EQ(g.read(kW, World::rom_persist), rom().main_entry_rom(6));
  EXPECT_EQ(g.read(kW, World::persist_size), rom().main_entry_size(6));

  // Object types: type-data keys (0 for -1) and the nine offsets moved by entry 0's address.
  using game::player::ObjectType;
  // The record holds offsets when it is loaded and addresses after boot, so the expected values
  // are worked out from where its entry 0 really lies.
  const uint32_t types = g.read(g.read(kW, World::object_types_handle), MemHandle::data);
  uint32_t e0 = 0, e2 = 0;
  on_main([&](Guest& tg) {
    e0 = call_guest<uint32_t>(tg, sym::block_entry, types, 0);
    e2 = call_guest<uint32_t>(tg, sym::block_entry, types, 2);
  });
  // Word 0 of the table is the count and word 1 the offset of entry 0, so byte 8 is the offset of
  // entry 1. Added to the container's ROM address it is the resource key.
  const uint32_t key1 = g.read(kW, World::rom_type_data) + g.u32(g.read(kW, World::type_data_table) + 8);
  for (uint32_t i = 0; i < 2; i++) {
    const uint32_t t = e2 + 8 + ObjectType::size * i;
    EXPECT_EQ(g.u32(t + 0x10), i == 0 ? 0u : key1) << i;
    // Each of the nine offsets is a different multiple of kObjectOffset, so an offset moved twice,
    // left out or put in its neighbour's place gives a wrong sum.
    for (uint32_t k = 0; k < 9; k++) EXPECT_EQ(g.u32(t + 0x14 + 4 * k), e0 + LevelRom::kObjectOffset * (k + 1)) << i;
    EXPECT_EQ(g.u32(t), 0xAB000000u);
  }

  // The type records: 6200's 28 bytes, both of its handles freed; 6202 absent.
  for (uint32_t w = 0; w < 7; w++) EXPECT_EQ(g.u32(kW + World::type_6200 + 4 * w), LevelRom::kTypeRecord[w]) << w;
  // For the absent type just the word at index 2 is cleared; the other six keep the pattern from
  // SetUp.
  for (uint32_t w = 0; w < 7; w++) EXPECT_EQ(g.u32(kW + World::type_6202 + 4 * w), w == 2 ? 0u : 0xAAAAAAAAu) << w;
  const std::vector<std::string> gets = lines_starting("get ");
  ASSERT_EQ(gets.size(), 2u);
  std::vector<std::string> want_frees;
  // The two handles are freed in the reverse order of their gets, so the expected list is made by
  // walking the gets backwards.
  for (auto it = gets.rbegin(); it != gets.rend(); ++it) want_frees.push_back("free " + it->substr(13));
  // The first get is for entry 0 of the type data, whose offset is word 1 of the kept table.
  EXPECT_EQ(gets[0].substr(4, 8), hex(g.read(kW, World::rom_type_data) + g.u32(g.read(kW, World::type_data_table) + 4)))
      << "type 0's data";
  // The whole list of frees is compared, so any further free during boot fails here too. At the
  // first level start there is no old level to take down, and the counts after this must be 0 for
  // the same reason.
  EXPECT_EQ(lines_starting("free "), want_frees) << "the first level start frees nothing";
  EXPECT_EQ(log.count("backdrop_free") + log.count("voice_speakers_free") + log.count("emitter_pool_stop_all"), 0);

  // Boot ends in level 0 at the start of the order.
  EXPECT_EQ(g.read(kW, World::level_id), 0);
  EXPECT_EQ(g.read(kW, World::level_order_index), 0);
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  EXPECT_EQ(g.read(kW, World::level_building), 0);
  EXPECT_EQ(g.read(kW, World::persist_fresh), 1);
  EXPECT_EQ(g.read(kW, World::spin_quat[3]), 0.5f);
  EXPECT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(LevelRom::kPlacements[0]));
  // The level's first placement is its one player, so the other actors start at index 1.
  EXPECT_EQ(g.read(kW, World::first_non_player), 1);
  EXPECT_EQ(data_bytes(g.read(kW, World::level_info), rom().level_entries[0][0]), rom().level_entries[0][0]);
  EXPECT_EQ(log.count("players_level_start"), 2) << "at boot and at the level start";
}

TEST_F(WorldBootTest, ReloadBringsTheStoreBackAndOnlyTheResetRestartsTheOrder) {
  boot();
  const uint32_t store = g.read(kW, World::persist_store);
  const worldtest::Blob& want = rom().main_entries[6];
  // Spoils the store so that the original bytes can only return by a reload. The flag and the
  // order index are also moved off their boot values, to show which of the two calls restores
  // them.
  for (uint32_t i = 0; i < want.size(); i++) g.write_u8(store + i, 0x5A);
  g.write(kW, World::persist_fresh, 0);
  g.write(kW, World::level_order_index, 5);
  on_main([](Guest& tg) { call_guest(tg, sym::world_reload_data, kW); });
  EXPECT_EQ(data_bytes(store, want), want);
  // Pointers to the store taken before the reload must stay valid, so it is refilled where it
  // lies.
  EXPECT_EQ(g.read(kW, World::persist_store), store) << "in place";
  EXPECT_EQ(g.read(kW, World::persist_fresh), 1);
  EXPECT_EQ(g.read(kW, World::level_order_index), 5);
  // Same reload, but this one also puts the order index back from 5 to 0.
  on_main([](Guest& tg) { call_guest(tg, sym::world_reload_data_reset, kW); });
  EXPECT_EQ(g.read(kW, World::level_order_index), 0);
}

TEST_F(WorldBootTest, ALevelChangeThroughTheWorldUpdate) {
  boot();
  // Read before the change, because the new level stores its own handles in the same fields. The
  // list is in teardown's order, which the comparison of frees relies on.
  std::vector<uint32_t> level0;
  for (const auto f : kLevelHandles) level0.push_back(g.read(kW, f));
  // Drops the boot's two frees, which would otherwise stand at the head of the list compared
  // below.
  log.clear();
  // The request just sets the transition going; the level is swapped by the world updates that
  // follow.
  on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::world_level_change_request, 1); });
  EXPECT_EQ(g.read(kW, World::transition_state), 1);
  int frames = 0;
  // At least one update runs, and the limit of 10 turns a transition that does not finish into a
  // failed check instead of an endless loop.
  do {
    on_main([](Guest& tg) { call_guest(tg, sym::world_update, kW); });
    frames++;
  } while (g.read(kW, World::transition_state) != 0 && frames < 10);
  EXPECT_EQ(g.read(kW, World::transition_state), 0);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::level_id), 1);
  EXPECT_EQ(g.read(kW, World::destination_key), 1u);
  EXPECT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(LevelRom::kPlacements[1]));
  EXPECT_EQ(data_bytes(g.read(kW, World::level_info), rom().level_entries[1][0]), rom().level_entries[1][0]);
  std::vector<std::string> want;
  // Exactly level 0's handles and no others: a handle missed by teardown or freed twice, or one
  // freed while level 1 loads, makes the lists differ.
  for (uint32_t h : level0) want.push_back("free " + hex(h));
  EXPECT_EQ(lines_starting("free "), want) << "level 0's ten handles, in teardown's order";
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  // One render per update, so the frames spent on the transition are drawn too and none is drawn
  // twice.
  EXPECT_EQ(log.count("screen_render"), frames);
}

}  // namespace
