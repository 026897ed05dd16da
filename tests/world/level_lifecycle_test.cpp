// Level start and teardown over faked neighbours: the order of the steps,
// the handles a second start frees, the level index, the matrix pool, the
// lists and counts of the new level's actors, the first states and the
// stop when an entry cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/actor/state_machine.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/overlays.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/level_lifecycle.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/actor/support/actor_builders.h"
#include "tests/actor/support/state_tables.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace game::world {
// Declared here so that the fakes below can call these steps directly. A call through the guest
// address would land in the fake again.
int32_t world_kind12_count(guest::Guest& g, uint32_t world);
void players_world_byte_copy(guest::Guest& g, uint32_t world);
}  // namespace game::world

namespace {

using namespace game::world;
using game::actor::Actor;
using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using game::kernel::MemHandle;
using worldtest::hex;
using C = game::actor::ActorStateController;
using D = game::actor::ActorDescriptor;

constexpr uint32_t kW = World::base;
constexpr uint32_t kDirectory = 0x80300000;   // two levels
// Both levels share this one table in memory. They are told apart by their ROM address, 0x00900000
// for level 0 and 0x00901000 for level 1.
constexpr uint32_t kLevelTable = 0x80300100;  // every level container's table
constexpr uint32_t kCellTable = 0x80300200;
// Handle n points at block n, so an address in the log can be traced back to the allocation that
// made it.
constexpr uint32_t kHandles = 0x80310000;  // fake MemHandles, 0x40 apart
constexpr uint32_t kBlocks = 0x80320000;   // their data, 0x100 apart
constexpr uint32_t kTypes = 0x80330000;    // data of the object types' handle
constexpr uint32_t kPlayers = 0x80340000;
constexpr uint32_t kTables = 0x80360000;  // state tables
constexpr uint32_t kDirectoryRom = 0x00900000;
constexpr uint32_t kLevelOffsets[] = {0, 0x1000};
// Nine offsets for eight entries, the last one closing entry 7. Entry 5 is the cell table, which
// is loaded as an offset table of its own at 0x60 past the level's ROM address.
constexpr uint32_t kEntryOffsets[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
constexpr int32_t kSortedItems = 5;

// Runs the real level_start with its neighbours faked, each of which writes a line to one log. The
// loads hand out numbered handles, and loading entry 3 builds the actors, so the whole order of a
// start can be compared as text.
class LevelStartTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g.write_u32(kDirectory, 2);
    for (uint32_t i = 0; i < 2; i++) g.write_u32(kDirectory + 4 + 4 * i, kLevelOffsets[i]);
    g.write_u32(kLevelTable, 8);
    for (uint32_t i = 0; i < 9; i++) g.write_u32(kLevelTable + 4 + 4 * i, kEntryOffsets[i]);
    g.write_u32(kCellTable, 0);
    g.write(kW, World::level_directory_table, kDirectory);
    g.write(kW, World::rom_level_directory, kDirectoryRom);
    // No level is current. level_start must store the new index before its first load, because
    // level_rom() uses this field to index kLevelOffsets.
    g.write(kW, World::level_id, -1);
    // This handle lies far beyond those new_handle gives out, the first 252 of which stay below
    // it, so the two cannot collide in these tests.
    g.write(kW, World::object_types_handle, kHandles + 0x3F00);
    g.write(kHandles + 0x3F00, MemHandle::data, kTypes);
    g.write(kW, World::destination_key, 10100u);
    // Both words start non-zero, so that the test can see them being cleared.
    game::kernel::words::mode_frame_count.set(g, 5);
    game::screen::meter_data::emptied.set(g, 1);

    // The number is how many argument registers go into the log line. These fakes do nothing else
    // and set no result.
    named(sym::world_cells_release, "cells_release", 1);
    named(sym::worker_flush, "worker_flush", 1);
    named(sym::res_purge_all, "purge", 0);
    named(sym::res_set_sync_loads, "sync_loads", 1);
    named(sym::world_frame_lists_clear, "lists_clear", 1);
    named(sym::objects_pool_init, "objects_pool_init", 2);
    named(sym::world_item_pool_init, "item_pool_init", 1);
    named(sym::actor_pool_init, "actor_pool_init", 1);
    named(sym::collision_results_init, "collision_results_init", 0);
    named(sym::dyn_lights_init, "dyn_lights_init", 1);
    named(sym::matrix_pool_init, "matrix_pool_init", 3);
    named(sym::level_lights_setup, "lights", 1);
    named(sym::backdrop_load, "backdrop_load", 0);
    named(sym::level_events_link, "events_link", 2);
    named(sym::target_level_setup, "target_level_setup", 1);
    named(sym::level_events_replay, "events_replay", 1);
    named(sym::emitter_pool_init, "emitter_pool_init", 3);
    named(sym::players_level_start, "players_level_start", 1);
    named(sym::views_level_reset, "views_level_reset", 1);
    named(sym::screen_update, "screen_update", 1);
    named(sym::level_cells_preload, "cells_preload", 1);
    named(sym::player_emitter_stop, "player_emitter_stop", 1);
    named(sym::emitter_pool_stop_all, "emitter_pool_stop_all", 1);
    named(sym::sound_clear_follow, "sound_clear_follow", 0);
    named(sym::backdrop_free, "backdrop_free", 0);
    named(sym::voice_speakers_free, "voice_speakers_free", 1);
    fake(sym::mem_free, [this](guest::Unread, uint32_t handle) { note("mem_free " + hex(handle)); });
    named(sym::actor_despawn, "despawn", 1);
    // The pool address returned here comes back in the log as the argument of emitter_pool_init
    // and emitter_pool_stop_all.
    fake(sym::emitter_pool_get, [](guest::Guest& fg) { fg.set_v0(0x800C4238); });
    // The real list steps, noted.
    fake(sym::world_kind13_find, [this](guest::Guest& fg) {
      // The note comes before the real step runs, so whatever that step calls is logged after its
      // own line. The roster test relies on the same order when it expects a despawn right after
      // "roster".
      note("kind13_find");
      world_kind13_find(fg, fg.a0());
    });
    fake(sym::world_kind12_count, [this](guest::Guest& fg) {
      note("kind12_count");
      fg.set_v0(static_cast<uint32_t>(world_kind12_count(fg, fg.a0())));
    });
    fake(sym::players_world_byte_copy, [this](guest::Guest& fg) {
      note("byte_copy");
      players_world_byte_copy(fg, fg.a0());
    });
    fake(sym::world_roster_actors_despawn, [this](guest::Guest& fg) {
      note("roster");
      world_roster_actors_despawn(fg, fg.a0());
    });
    fake(sym::world_actors_release_flagged, [this](guest::Guest& fg) { note("release_flagged " + hex(fg.a0())); });

    // Size and flags are logged in decimal, unlike the arguments noted through named(), which are
    // hex.
    fake(sym::mem_alloc, [this](guest::Guest& fg, guest::Unread, uint32_t size, uint32_t flags, guest::Unread) {
      note("mem_alloc " + std::to_string(size) + " " + std::to_string(flags));
      return new_handle(fg);
    });
    fake(sym::res_load_offset_table,
         [this](guest::Guest& fg, guest::Unread, uint32_t out, uint32_t rom, guest::Unread) {
           note("offset_table " + hex(rom));
           // The ROM address decides which table is handed back: the level's own start gives
           // kLevelTable and anything else kCellTable. The table's address goes out through the
           // pointer argument, the handle through the result.
           fg.write_u32(out, rom == level_rom() ? kLevelTable : kCellTable);
           return new_handle(fg);
         });
    fake(sym::res_load_entry,
         [this](guest::Guest& fg, guest::Unread, uint32_t table, uint32_t index, uint32_t base, uint32_t callback_arg,
                uint32_t callback, guest::Unread) -> uint32_t {
           const int32_t i = static_cast<int32_t>(index);
           EXPECT_EQ(table, kLevelTable);
           EXPECT_EQ(base, level_rom());
           EXPECT_EQ(callback_arg, kW) << "the World is every loader's argument";
           note("entry " + std::to_string(i) + " " + hex(callback));
           // The line is already logged by now. A missing entry uses up no handle and returns 0,
           // the failure the level start has to notice.
           if (i == missing_entry) return 0;
           const uint32_t h = new_handle(fg);
           entry_handles[i] = h;
           // The second word of entry 6 is the number of sorted items. The items themselves are
           // expected 8 bytes into the block.
           if (i == 6) fg.write_u32(fg.read(h, MemHandle::data) + 4, kSortedItems);
           // The actors appear during the load itself, while level_building is still set. A state
           // requested by their set-up is therefore logged between "entry 3" and "entry 7".
           if (i == 3) build_actors(fg);
           return h;
         });
    // The real state machine, noted.
    fake(sym::actor_set_state, [this](guest::Guest& fg) {
      note("set_state " + hex(fg.a0()) + " " + std::to_string(static_cast<int32_t>(fg.a2())));
      // The controller sits at a fixed offset inside the actor, and the state machine takes both
      // addresses, so every caller must pass a matching pair.
      EXPECT_EQ(fg.a1(), fg.a0() + Actor::controller);
      fg.set_v0(
          static_cast<uint32_t>(game::actor::actor_set_state(fg, fg.a0(), fg.a1(), static_cast<int32_t>(fg.a2()))));
    });
  }

  void named(uint32_t addr, std::string name, int args) {
    // Name and count are captured by value because the fake outlives this call. Registers 4 to 7
    // carry the first four arguments, so `args` may be 4 at most.
    fake(addr, [this, name, args](guest::Guest& fg) {
      std::string line = name;
      for (int k = 0; k < args; k++) line += " " + hex(static_cast<uint32_t>(fg.gpr(4 + k)));
      note(line);
    });
  }
  // Lines written while the level is being built carry a '*'.
  void note(std::string line) {
    // The flag is read when the line is written, so the same step logged before and after the
    // building phase gives two different lines. That is how the tests tell a recorded state
    // request from the one that takes effect.
    if (g.read(kW, World::level_building) != 0) line += " *";
    log.note(std::move(line));
  }
  // Numbers are not reused after mem_free, so a handle from a second start differs from all those
  // of the first. One start takes ten: the matrix pool, the level table, the cell table and seven
  // entries.
  uint32_t new_handle(guest::Guest& fg) {
    const uint32_t h = kHandles + 0x40 * handles;
    fg.write(h, MemHandle::data, kBlocks + 0x100 * handles);
    handles++;
    return h;
  }
  uint32_t level_rom() const {
    // Valid only while level_id is 0 or 1. A start that left -1 or an unclamped index there would
    // read outside the array.
    return kDirectoryRom + kLevelOffsets[static_cast<uint32_t>(g.read(kW, World::level_id))];
  }
  // The level's actors as the builder leaves them; the set-up of actor
  // `requesting` asks for state 4 while the level is built.
  void build_actors(guest::Guest& fg) {
    // `w` is replaced at each start, so the actor addresses a test compares with can be read only
    // after start() has returned.
    w = worldtest::build_world(fg, kinds);
    // Runs before the state request, so a test can change descriptors, type ids or World fields
    // before level_start looks at the actors.
    if (after_build) after_build(fg);
    if (requesting < 0) return;
    fg.write(w.controller(static_cast<uint32_t>(requesting)), C::tables, tables);
    // Goes through the guest address so that the fake notes the request like one made by the game
    // itself.
    call_guest<int32_t>(fg, sym::actor_set_state, w.actor(static_cast<uint32_t>(requesting)),
                        w.controller(static_cast<uint32_t>(requesting)), 4);
  }
  void players(int n) {
    g.write(PlayerManager::base, PlayerManager::player_array, kPlayers);
    g.write(PlayerManager::base, PlayerManager::record_count, n);
    // The records lie back to back and are linked in that order, the last one ending the list with
    // 0. With n = 0 the list head is not written.
    for (int i = 0; i < n; i++) {
      const uint32_t p = kPlayers + static_cast<uint32_t>(i) * Player::size;
      if (i == 0) g.write(PlayerManager::base, PlayerManager::play_head, p);
      g.write(p, Player::list_next, i + 1 < n ? p + Player::size : 0u);
    }
  }
  uint32_t player(int i) const { return kPlayers + static_cast<uint32_t>(i) * Player::size; }
  void start(int32_t index, int32_t keep) { call_guest(g, sym::level_start, kW, index, keep); }

  tftest::CallLog log;
  std::vector<int32_t> kinds{game::actor::kDescPlayer, game::actor::kDescCreature, game::actor::kDescCreature12};
  worldtest::BuiltWorld w;
  // Holds the handles of the latest start only, since a second start overwrites them entry by
  // entry.
  std::map<int32_t, uint32_t> entry_handles;
  uint32_t handles = 0;
  // The index of the entry whose load is to fail; -1 matches none.
  int32_t missing_entry = -1;
  // The index of the actor that asks for state 4 during the build; negative for none.
  int32_t requesting = -1;
  uint32_t tables = 0;  // of the requesting actor
  std::function<void(guest::Guest&)> after_build;
};

std::string h(uint32_t v) { return hex(v); }

TEST_F(LevelStartTest, TheFirstStartRunsItsStepsInOrder) {
  players(1);
  requesting = 1;
  start(1, 0);
  const uint32_t rom = kDirectoryRom + kLevelOffsets[1];
  // The whole log is compared, so an extra call to a noted step fails as well as a missing one.
  // 51200 bytes are 800 matrices of 64 bytes, the 0x320 given to matrix_pool_init. The events
  // block is number 9, since entry 7 is the tenth handle taken. Actor 1 enters its requested state
  // 4 once building is over and actor 2 state 0. Actor 0, of the player kind, gets no line, while
  // the player record and its held part do.
  const std::vector<std::string> want = {
      "cells_release " + h(kW) + " *",
      "worker_flush 800E3FA0 *",
      "purge *",
      "purge *",
      "sync_loads 00000008 *",
      "lists_clear " + h(kW) + " *",
      "objects_pool_init " + h(kW + World::object_pool) + " " + h(kTypes) + " *",
      "item_pool_init " + h(kW + World::item_pool) + " *",
      "actor_pool_init " + h(kW + World::actor_pool) + " *",
      "collision_results_init *",
      "dyn_lights_init " + h(kW + World::dyn_lights) + " *",
      "mem_alloc 51200 3 *",
      "matrix_pool_init " + h(kW + World::matrix_pool) + " " + h(kBlocks) + " 00000320 *",
      "offset_table " + h(rom) + " *",
      "entry 1 00413494 *",
      "entry 4 00222E60 *",
      "offset_table " + h(rom + kEntryOffsets[5]) + " *",
      "entry 2 00414998 *",
      "entry 0 00000000 *",
      "lights " + h(kW) + " *",
      "entry 6 00222E60 *",
      "backdrop_load *",
      "entry 3 00413770 *",
      "set_state " + h(w.actor(1)) + " 4 *",  // only recorded while the level is built
      "entry 7 00222E60 *",
      "kind13_find *",
      "events_link " + h(kW) + " " + h(kBlocks + 0x100 * 9),
      "kind12_count",
      "byte_copy",
      "set_state " + h(w.actor(1)) + " 4",
      "set_state " + h(w.actor(2)) + " 0",
      "set_state " + h(player(0)) + " 0",
      "set_state " + h(player(0) + Player::held) + " 0",
      "roster",
      "events_replay " + h(kW),
      "emitter_pool_init 800C4238 800C4000 0000000F",
      "players_level_start 800CE338",
      "views_level_reset 800CE438",
      "screen_update 800CE438"};
  EXPECT_EQ(log.lines(), want);

  EXPECT_EQ(g.read(kW, World::level_id), 1);
  EXPECT_EQ(g.read(kW, World::level_building), 0);
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  EXPECT_EQ(game::kernel::words::mode_frame_count.get(g), 0u);
  EXPECT_EQ(game::screen::meter_data::emptied.get(g), 0);
  EXPECT_EQ(g.read(kW, World::episode), 1u) << "level code 10100";
  EXPECT_EQ(g.read(kW, World::stage), 2u);
  // The matrix pool is allocated before anything is loaded, so it owns the first handle and the
  // level table the second.
  EXPECT_EQ(g.read(kW, World::matrix_pool_handle), kHandles);
  EXPECT_EQ(g.read(kW, World::level_table_handle), kHandles + 0x40);
  EXPECT_EQ(g.read(kW, World::level_table), kLevelTable);
  EXPECT_EQ(g.read(kW, World::rom_cell_data), rom + kEntryOffsets[5]);
  EXPECT_EQ(g.read(kW, World::cell_data_table), kCellTable);
  // For these three entries the World keeps both the handle, which the teardown frees, and the
  // address of the data, so the two must come from the same load.
  const struct {
    int32_t entry;
    guest::Field<uint32_t> handle, data;
  } kStored[] = {{1, World::collision_handle, World::collision},
                 {4, World::cell_grid_handle, World::cell_grid},
                 {0, World::level_info_handle, World::level_info}};
  for (const auto& s : kStored) {
    EXPECT_EQ(g.read(kW, s.handle), entry_handles[s.entry]) << s.entry;
    EXPECT_EQ(g.read(kW, s.data), g.read(entry_handles[s.entry], MemHandle::data)) << s.entry;
  }
  EXPECT_EQ(g.read(kW, World::point_sets_handle), entry_handles[2]);
  EXPECT_EQ(g.read(kW, World::actor_array_handle), entry_handles[3]);
  EXPECT_EQ(g.read(kW, World::events_handle), entry_handles[7]);
  EXPECT_EQ(g.read(kW, World::backdrop_handle), entry_handles[6]);
  // The eight bytes skipped are the head of the block, whose second word gave the count of 5.
  EXPECT_EQ(g.read(kW, World::sorted_item_defs), g.read(entry_handles[6], MemHandle::data) + 8);
  EXPECT_EQ(g.read(kW, World::sorted_item_count), kSortedItems);
  EXPECT_EQ(g.read(kW, World::kind12_count), 1);
}

TEST_F(LevelStartTest, ASecondStartFreesTheTenLevelHandlesInOrder) {
  players(2);
  start(0, 0);
  // Copied, as the second start puts its own handles into entry_handles. The handles below are
  // read from the World now for the same reason.
  std::map<int32_t, uint32_t> first = entry_handles;
  const uint32_t matrix = g.read(kW, World::matrix_pool_handle), table = g.read(kW, World::level_table_handle);
  const uint32_t cells = g.read(kW, World::cell_data_table_handle);
  // Recognisable values that no allocation here returns. They must be neither freed nor cleared by
  // the second start.
  g.write_u32(kW + World::item_pool, 0xABCDu);  // the pools' array handles
  g.write_u32(kW + World::actor_pool, 0xBCDEu);
  log.clear();
  start(1, 0);
  std::vector<std::string> got = log.lines();
  ASSERT_GE(got.size(), 19u);
  const std::vector<std::string> teardown(got.begin() + 3, got.begin() + 19);
  auto freed = [](uint32_t handle) { return "mem_free " + hex(handle) + " *"; };
  EXPECT_EQ(teardown,
            (std::vector<std::string>{"player_emitter_stop " + h(player(0)) + " *", "emitter_pool_stop_all 800C4238 *",
                                      "sound_clear_follow *", "release_flagged " + h(kW) + " *", "backdrop_free *",
                                      freed(table), freed(first[1]), freed(first[4]), freed(cells), freed(first[0]),
                                      freed(first[3]), freed(first[7]), freed(first[2]), freed(first[6]), freed(matrix),
                                      "voice_speakers_free 800E9100 *"}));
  EXPECT_EQ(got[19], "purge *");
  EXPECT_EQ(log.count(freed(0xABCD)) + log.count(freed(0xBCDE)), 0);
  EXPECT_EQ(g.u32(kW + World::item_pool), 0xABCDu);
  EXPECT_EQ(g.read(kW, World::level_id), 1);
}

TEST_F(LevelStartTest, LevelIndexStoredStartAndMatrixPool) {
  // With two levels, 2 and 40 both end up as level 1. The stored start survives only when the
  // index is in range and `keep` is set: the first two cases pass keep = 1 and still lose it.
  const struct {
    const char* name;
    int32_t index, keep;
    uint8_t option;
    int32_t level, kept;
    uint32_t matrices;
  } kCases[] = {
      {"index = count: the last level, the stored start dropped", 2, 1, 0, 1, 0, 800},
      {"far past the end", 40, 1, 0, 1, 0, 800},
      {"kept", 0, 1, 0, 0, 1, 800},
      {"not kept", 1, 0, 0, 1, 0, 800},
      {"option byte: more matrices", 0, 1, 1, 0, 1, 1200},
  };
  for (const auto& c : kCases) {
    log.clear();
    // The level id and the stored start are reset for each case, because the start before it has
    // changed them.
    g.write(kW, World::level_id, -1);
    g.write(kW, World::use_stored_start, 1);
    game::player::multi_player.set(g, c.option);
    start(c.index, c.keep);
    EXPECT_EQ(g.read(kW, World::level_id), c.level) << c.name;
    EXPECT_EQ(g.read(kW, World::use_stored_start), c.kept) << c.name;
    // Checked through the allocation size: 800 matrices make 51200 bytes and 1200 make 76800.
    EXPECT_EQ(log.count("mem_alloc " + std::to_string(c.matrices * 64) + " 3 *"), 1) << c.name;
    const std::vector<std::string> lines = log.lines();
    // With the option byte set the preload must be the very last step, after the screen update,
    // and the players do not get the kind-12 count.
    EXPECT_EQ(lines.back() == "cells_preload " + h(kW), c.option != 0) << c.name << ": preload only with the option";
    EXPECT_EQ(log.count("byte_copy"), c.option == 0 ? 1 : 0) << c.name;
  }
}

TEST_F(LevelStartTest, KindListsAndTheTargetLevel) {
  // 33 kind-13 actors after a player, a kind-12 one and a kind-12 one among the players.
  kinds = {game::actor::kDescCreature12, game::actor::kDescPlayer};
  // These become actors 2 to 34, one more than the 32 list slots compared below. The two kind-12
  // actors after them are 35 and 36.
  for (int i = 0; i < 33; i++) kinds.push_back(game::actor::kDescKind13);
  kinds.push_back(game::actor::kDescCreature12);
  kinds.push_back(game::actor::kDescCreature12);
  players(3);
  // 9 differs from the expected count of 2, so a copy that was skipped can be seen.
  for (int i = 0; i < 3; i++) g.write(player(i), Player::counters[1], uint8_t{9});
  after_build = [this](guest::Guest& fg) {
    // Sub-ids: the fourth kind-13 actor is the first with 0.
    for (uint32_t i = 2; i < 35; i++) fg.write(w.descriptors[i], D::sub_id, static_cast<int16_t>(i == 5 ? 0 : 7));
    // Must be set before the lists are made, because counting starts at this index. From 2 on
    // there are the kind-12 actors 35 and 36, while the one at 0 is left out.
    fg.write(kW, World::first_non_player, 2);  // the kind-12 actor at the head counts as a player's
  };
  start(0, 0);
  EXPECT_EQ(g.read(kW, World::kind12_count), 2) << "from the first non-player on";
  for (uint32_t i = 0; i < 32; i++) EXPECT_EQ(g.read(kW, World::kind13_actors[i]), w.actor(i + 2)) << i;
  // Actor 5 is the only kind-13 actor with sub-id 0, all the others having 7, so the target is
  // chosen by sub-id and not by position.
  EXPECT_EQ(g.read(kW, World::radar_target), w.actor(5));
  for (int i = 0; i < 3; i++) EXPECT_EQ(g.read(player(i), Player::counters[1]), 2) << "the count's low byte";
  EXPECT_EQ(log.count("target_level_setup " + h(kW)), 0);

  // Key 500: the target set-up, and no count for the players.
  for (int i = 0; i < 3; i++) g.write(player(i), Player::counters[1], uint8_t{9});
  // The key is read at each start, so changing it here is enough. after_build is still set, and
  // the second start builds the same actors.
  g.write(kW, World::destination_key, 500u);
  log.clear();
  start(0, 0);
  EXPECT_EQ(log.count("target_level_setup " + h(kW)), 1);
  // Still 9, which shows that with this key the count is not handed to the players at all.
  for (int i = 0; i < 3; i++) EXPECT_EQ(g.read(player(i), Player::counters[1]), 9);
}

TEST_F(LevelStartTest, AStateRequestedWhileBuildingIsEnteredThen) {
  tftest::CallLog unused;
  // The callbacks get a log of their own that is not looked at. The entry callback writes to the
  // fixture's log instead, where its place among the start's steps can be compared.
  actortest::FakeCallbacks callbacks(fakes, unused);
  actortest::StateTableChain chain(g, kTables);
  // Reads level_running at the moment of entry, which shows that first states are entered before
  // the level counts as running.
  const uint32_t on_enter = callbacks.add("enter4", [this](guest::Guest& fg, uint32_t, uint32_t) {
    note("entered, running " + std::to_string(fg.read(kW, World::level_running)));
  });
  chain.add_table({{4, on_enter}});
  // Must be set before start(), as build_actors copies it into the controller just before it
  // requests the state.
  tables = chain.head();
  requesting = 1;
  start(0, 0);
  const std::vector<std::string> lines = log.lines();
  const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
  // Entering during the build would have logged the line with a '*' and so would not be counted.
  // The request made then is only kept, and is carried out once the flag is down.
  EXPECT_EQ(log.count("entered, running 0"), 1) << "not while building";
  EXPECT_EQ(at("set_state " + h(w.actor(1)) + " 4") + 1, at("entered, running 0"));
  EXPECT_LT(at("byte_copy"), at("entered, running 0"));
  // The controller ends up on the entry of state 4, the first one of the first table.
  EXPECT_EQ(g.read(w.controller(1), C::entry), chain.entry(0, 0));
}

TEST_F(LevelStartTest, ATakenRosterCharacterRemovesTheLevelsOwnActor) {
  kinds = {game::actor::kDescPlayer, game::actor::kDescCreature, game::actor::kDescCreature};
  // Both actors get the same behaviour id and differ only in type id, so the type alone decides
  // which of them goes.
  after_build = [this](guest::Guest& fg) {
    for (uint32_t i = 1; i < 3; i++) {
      fg.write(w.actor(i), Actor::type_id, static_cast<uint16_t>(i == 1 ? 103 : 101));
      fg.write(w.controller(i), game::actor::behaviour_slots::ids[0], uint8_t{10});
    }
  };
  // Has to be set before the start, since the roster step reads the slots as they are then.
  game::player::roster_slots[0].set(g, 1);  // 103 is taken, 101 is not
  start(0, 0);
  const std::vector<std::string> lines = log.lines();
  const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
  EXPECT_EQ(log.count("despawn " + h(w.actor(1))), 1);
  EXPECT_EQ(log.count("despawn " + h(w.actor(2))), 0);
  // The despawn follows "roster" directly and comes before the events are replayed. The fake only
  // notes it, so the actor's record stays in memory.
  EXPECT_EQ(at("roster") + 1, at("despawn " + h(w.actor(1))));
  EXPECT_LT(at("despawn " + h(w.actor(1))), at("events_replay " + h(kW)));
}

TEST_F(LevelStartTest, AnEntryThatCannotBeLoadedStopsTheGame) {
  // Each EXPECT_EXIT runs its start in a child process. The exit does not end the test, and the
  // second start below begins from the untouched state of SetUp.
  missing_entry = 2;
  EXPECT_EXIT(start(1, 0), testing::ExitedWithCode(1),
              "Entry 2 of the container of level 1 cannot be loaded, so the level cannot start\\.");
  // An entry whose loader found no memory: a handle without data.
  missing_entry = -1;
  // The handle itself is not 0, so the start has to look at the handle's data word to find the
  // failure. It lies past the handles given out by new_handle, and nothing writes to it.
  fake(sym::res_load_offset_table, [](guest::Guest& fg) { fg.set_v0(kHandles + 0x3000); });
  EXPECT_EXIT(start(0, 0), testing::ExitedWithCode(1),
              "The table of the container of level 0 cannot be loaded, so the level cannot start\\.");
}

}  // namespace

namespace {

// A separate fixture without the fakes of LevelStartTest: booting the World needs only four, which
// the test installs itself.
class WorldBootStopTest : public tftest::GuestTest {};

TEST_F(WorldBootStopTest, AMainEntryThatCannotBeLoadedStopsTheGame) {
  constexpr uint32_t kTable = 0x80300000, kHandle = 0x80300100;
  // The container's table claims 19 entries, so entry 2 is within range and it is the load that
  // fails, not the index.
  g.write_u32(kTable, 19);
  g.write(kHandle, MemHandle::data, kTable);
  fake(sym::players_level_start, [](guest::Guest&) {});
  fake(sym::res_purge_all, [](guest::Guest&) {});
  // The table loads properly, with its address stored through the second argument and a handle
  // that has data. The boot therefore gets past this step to the entries.
  fake(sym::res_load_offset_table, [](guest::Guest& fg) {
    fg.write_u32(fg.a1(), kTable);
    fg.set_v0(kHandle);
  });
  // Every entry fails to load, so the number in the message is that of the entry at which the boot
  // stops.
  fake(sym::res_load_entry, [](guest::Guest& fg) { fg.set_v0(0); });
  EXPECT_EXIT(call_guest(g, sym::world_boot_init, kW, 0x00500000u), testing::ExitedWithCode(1),
              "Entry 2 of the game's main data container cannot be loaded, so the game cannot start\\.");
}

}  // namespace
