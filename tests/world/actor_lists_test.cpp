// The per-frame lists: the actor pass, the cell-contents pass, registering
// one actor, and the queries over the World's actors.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/screen/view.h"
#include "game/world/model_instance.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Runs the guest routines that fill the World's per-frame lists, and the queries that search them,
// on a small World built in guest memory. ListsTest fakes the actor services: two sets decide
// which addresses count as collidable or live, and a log keeps the order of calls. A test builds
// actors, adjusts their fields, calls a routine through call_guest and reads lists and counts back
// from the World. CellPassTest adds loaded cells with named records, and QueriesTest fills the
// lists by hand, so a search doesn't depend on the pass that normally builds them.
constexpr uint32_t kW = World::base;
// Written before a pass to show whether a turn was given. 0x55 is 85, well above the turns 0 to 31
// that the creature list has room for.
constexpr int8_t kNoTurn = 0x55;

using worldtest::hex;

// The active area is four floats in a row, low x and z and then high x and z. It has no height, so
// y plays no part in the area test.
void set_area(guest::Guest& g, float x0, float z0, float x1, float z1) {
  const float v[4] = {x0, z0, x1, z1};
  for (uint32_t i = 0; i < 4; i++) g.write_f32(game::screen::kWorldActiveArea + 4 * i, v[i]);
}

// Six floats, the low corner and then the high one. The y range is fixed at 0 to 1.
void set_box(guest::Guest& g, uint32_t box, float x0, float z0, float x1, float z1) {
  const float v[6] = {x0, 0.0f, z0, x1, 1.0f, z1};
  for (uint32_t i = 0; i < 6; i++) g.write_f32(box + 4 * i, v[i]);
}

template <uint32_t N>
std::vector<uint32_t> list(guest::Guest& g, guest::ArrayField<uint32_t, N> l, guest::Field<int32_t> count) {
  // Goes by the World's count and not by N, so the count must not exceed the list's capacity when
  // this is called.
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < g.read(kW, count); i++) out.push_back(g.read(kW, l[static_cast<uint32_t>(i)]));
  return out;
}

// The actor services faked: each actor is collidable and a live creature as
// the test says; frame resets are logged.
class ListsTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    fake(sym::actor_frame_reset, [this](guest::Guest& fg) { log.note("reset " + hex(fg.a0())); });
    fake(sym::actor_is_collidable, [this](guest::Guest& fg) { fg.set_v0(collidable.count(fg.a0()) ? 1 : 0); });
    fake(sym::actor_is_live_creature, [this](guest::Guest& fg) { fg.set_v0(creatures.count(fg.a0()) ? 1 : 0); });
    // in_window is read when the guest calls, so a test may change it between passes without
    // faking again.
    fake(sym::cutscene_in_window, [this](guest::Guest& fg) { fg.set_v0(in_window); });
    fake(sym::players_register_collidable,
         [this](guest::Guest& fg) { log.note("players " + hex(fg.a0()) + " " + hex(fg.a1())); });
    fake(sym::actor_pool_pass, [this](guest::Guest& fg) { log.note("pool " + hex(fg.a0()) + " " + hex(fg.a1())); });
    // The area runs from 0 to 100 in x and z, and the boxes of all tests below are chosen against
    // it.
    set_area(g, 0.0f, 0.0f, 100.0f, 100.0f);
  }
  // n actors of one kind inside the area, every one in play with 0x800.
  void build(const std::vector<int32_t>& kinds) {
    w = worldtest::build_world(g, kinds);
    for (uint32_t i = 0; i < kinds.size(); i++) {
      set_box(g, w.actor(i) + Actor::world_box.off, 10.0f, 10.0f, 20.0f, 20.0f);
      g.write(w.descriptors[i], D::flags, kDescActiveInPlay);
      // A turn left over from the build would look like one given by the pass; the marker rules
      // that out.
      g.write(w.controller(i), C::target_slot, kNoTurn);
    }
  }
  void pass() { call_guest(g, sym::world_actor_lists_build, kW); }
  std::vector<uint32_t> frame_actors() { return list(g, World::frame_actors, World::frame_actor_count); }

  worldtest::BuiltWorld w;
  tftest::CallLog log;
  std::set<uint32_t> collidable, creatures;
  uint32_t in_window = 0;
};

// The edge test is strict: a box from -10 to 0 or from 100 to 110 merely touches the area and
// stays out, while -10 to 0.5 is in. Kinds 6 and 12 skip the area test. Without the 0x800 flag a
// creature is active only inside a cut-scene window.
TEST_F(ListsTest, ActivityByAreaKindAndCutSceneWindow) {
  struct Case {
    const char* name;
    int32_t kind;
    float x0, x1;    // box in x (z inside)
    uint32_t flags;  // descriptor
    uint32_t window;
    bool active;
  } const kCases[] = {
      {"inside", kDescCreature, 10, 20, kDescActiveInPlay, 0, true},
      {"touching the low edge", kDescCreature, -10, 0, kDescActiveInPlay, 0, false},
      {"touching the high edge", kDescCreature, 100, 110, kDescActiveInPlay, 0, false},
      {"overlapping the edge", kDescCreature, -10, 0.5f, kDescActiveInPlay, 0, true},
      {"kind 6 far away", kDescTrigger6, 500, 510, kDescActiveInPlay, 0, true},
      {"kind 12 far away", kDescCreature12, 500, 510, kDescActiveInPlay, 0, true},
      {"without 0x800 in play", kDescCreature, 10, 20, 0, 0, false},
      {"without 0x800 in a cut-scene window", kDescCreature, 10, 20, 0, 1, true},
      {"kind 6 without 0x800", kDescTrigger6, 10, 20, 0, 0, false},
  };
  for (const Case& c : kCases) {
    log.clear();
    // Slot 0 is a player whose box is also inside the area. The expected list holds just the other
    // actor, which shows that players don't enter it through this pass.
    build({kDescPlayer, c.kind});
    const uint32_t a = w.actor(1);
    set_box(g, a + Actor::world_box.off, c.x0, 10.0f, c.x1, 20.0f);
    g.write(w.descriptors[1], D::flags, c.flags);
    // The posed flag is set beforehand so that both outcomes show: an active actor keeps it, an
    // inactive one loses it.
    g.write(a, Actor::flags, kActorInUse | kActorPosed);
    in_window = c.window;
    pass();
    EXPECT_EQ(frame_actors(), c.active ? std::vector<uint32_t>{a} : std::vector<uint32_t>{}) << c.name;
    EXPECT_EQ(log.count("reset " + hex(a)), c.active ? 1 : 0) << c.name;
    EXPECT_EQ(g.read(a, Actor::flags), c.active ? kActorInUse | kActorPosed : kActorInUse) << c.name;
  }
}

TEST_F(ListsTest, OrderActorsOutOfPlayAndKind12Presence) {
  build({kDescPlayer, kDescCreature12, kDescCreature});
  const uint32_t k12 = w.actor(1), idle = w.actor(2);
  // Without the in-use flag the actor must be skipped altogether. Its posed flag surviving the
  // pass shows that it isn't even treated as inactive.
  g.write(idle, Actor::flags, kActorPosed);
  // Presence is 2 in the frame of entering, 1 while the actor stays and 0 outside. The last frame
  // shows that coming back counts as entering again. The actor stays on the frame list even when
  // outside, being of kind 12.
  const std::vector<std::pair<bool, int32_t>> frames = {{true, 2}, {true, 1}, {true, 1}, {false, 0}, {true, 2}};
  for (const auto& [inside, presence] : frames) {
    log.clear();
    const float x = inside ? 10.0f : 500.0f;
    set_box(g, k12 + Actor::world_box.off, x, 10.0f, x + 10.0f, 20.0f);
    pass();
    EXPECT_EQ(g.read(k12 + Actor::controller, C::area_presence), presence);
    EXPECT_EQ(frame_actors(), std::vector<uint32_t>{k12});
    // The order is part of the check: players register first, then the actors are reset, and the
    // pool pass runs last.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"players " + hex(game::player::PlayerManager::base) + " " + hex(kW),
                                        "reset " + hex(k12), "pool " + hex(kW + World::actor_pool) + " " + hex(kW)}));
    EXPECT_EQ(g.read(idle, Actor::flags), kActorPosed);
  }
}

TEST_F(ListsTest, CapacitiesTurnNumbersAndTheTurnIndex) {
  // 130 creatures and a trigger-flagged one among them, all collidable and live.
  std::vector<int32_t> kinds(130, kDescCreature);
  build(kinds);
  for (uint32_t i = 0; i < 130; i++) {
    collidable.insert(w.actor(i));
    creatures.insert(w.actor(i));
  }
  // Actor 129 lies beyond the 128 that the frame list holds. That it still reaches the trigger and
  // collidable lists shows that a full list drops its own entry without ending the pass.
  g.write(w.actor(129), Actor::flags, kActorInUse | kActorTrigger);
  pass();
  const std::vector<uint32_t> listed = frame_actors();
  ASSERT_EQ(listed.size(), 128u);
  EXPECT_EQ(listed.back(), w.actor(127));
  EXPECT_EQ(g.read(kW, World::collidable_count), 130);
  EXPECT_EQ(g.read(kW, World::collidable[129]), w.actor(129));
  EXPECT_EQ(g.read(kW, World::live_creature_count), 128);
  EXPECT_EQ(list(g, World::triggers, World::trigger_count), std::vector<uint32_t>{w.actor(129)});
  // The creature list stops at 32, and the non-target count stops with it. So actor 31 gets turn
  // 31, and actor 32 keeps its marker.
  EXPECT_EQ(g.read(kW, World::creature_count), 32);
  EXPECT_EQ(g.read(kW, World::creatures_not_targets), 32);
  EXPECT_EQ(g.read(w.controller(31), C::target_slot), 31);
  EXPECT_EQ(g.read(w.controller(32), C::target_slot), kNoTurn);

  // Targets get the count so far as their turn but are not counted.
  struct Case {
    const char* name;
    std::vector<uint16_t> types;
    std::vector<int8_t> turns;
    int32_t counted;
    std::vector<int32_t> turn_index;  // over three frames, from 0
  } const kCases[] = {
      {"mixed", {kTypeTarget, 5, kTypeTarget, 6}, {0, 0, 1, 1}, 2, {1, 0, 1}},
      {"three others", {5, 6, 7}, {0, 1, 2}, 3, {1, 2, 0}},
      {"only targets", {kTypeTarget, kTypeTarget}, {0, 0}, 0, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    build(std::vector<int32_t>(c.types.size(), kDescCreature12));
    g.write(kW, World::creature_round_robin, 0);
    for (uint32_t i = 0; i < c.types.size(); i++) g.write(w.actor(i), Actor::type_id, c.types[i]);
    for (int32_t expected : c.turn_index) {
      // The final count is still 2 after three mixed frames, not 6, so a pass starts its counts
      // afresh while the turn index carries over.
      pass();
      EXPECT_EQ(g.read(kW, World::creature_round_robin), expected) << c.name;
    }
    for (uint32_t i = 0; i < c.types.size(); i++)
      EXPECT_EQ(g.read(w.controller(i), C::target_slot), c.turns[i]) << c.name;
    EXPECT_EQ(g.read(kW, World::creatures_not_targets), c.counted) << c.name;
  }
}

// Calls the routine for a single actor with a list one short of full and then full. From capacity
// - 1 the actor must take the last slot and bring the count to capacity; from capacity neither may
// change.
TEST_F(ListsTest, RegisterFillsEachListUpToItsCapacity) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t flags;
    guest::Field<int32_t> count;
    uint32_t list;
    int32_t capacity;
  } const kCases[] = {
      {"collidable", kDescBox, 0, World::collidable_count, World::collidable.off, 512},
      {"live creatures", kDescBox, 0, World::live_creature_count, World::live_creatures.off, 128},
      {"frame actors", kDescBox, 0, World::frame_actor_count, World::frame_actors.off, 128},
      {"creatures", kDescCreature, 0, World::creature_count, World::creatures.off, 32},
      {"triggers", kDescBox, kActorTrigger, World::trigger_count, World::triggers.off, 32},
      {"kind 5", kDescTrigger5, 0, World::kind5_count, World::kind5_actors.off, 2},
  };
  for (const Case& c : kCases) {
    build({c.kind});
    const uint32_t a = w.actor(0);
    // The same actor is collidable and live in all cases, so one call touches several lists. Each
    // case checks the list its row names.
    collidable = creatures = {a};
    g.write(a, Actor::flags, kActorInUse | c.flags);
    g.write(kW, World::creatures_not_targets, 0x1234507);
    for (const int32_t before : {c.capacity - 1, c.capacity}) {
      log.clear();
      g.write(kW, c.count, before);
      // Zeroed before the call, so a write into the last slot of a full list would show as the
      // actor's address.
      g.write_u32(kW + c.list + 4 * static_cast<uint32_t>(c.capacity - 1), 0);
      call_guest(g, sym::world_actor_register, kW, a);
      EXPECT_EQ(log.lines(), std::vector<std::string>{"reset " + hex(a)}) << c.name;
      EXPECT_EQ(g.read(kW, c.count), c.capacity) << c.name << " from " << before;
      EXPECT_EQ(g.u32(kW + c.list + 4 * static_cast<uint32_t>(c.capacity - 1)), before < c.capacity ? a : 0u)
          << c.name << " from " << before;
    }
  }
  // The turn number is World byte +0xF13, the low byte of the count.
  EXPECT_EQ(g.read(w.controller(0), C::target_slot), kNoTurn);
  build({kDescCreature12});
  // Leaves room in the creature list, because a full one would refuse the actor and give no turn.
  g.write(kW, World::creature_count, 0);
  g.write(kW, World::creatures_not_targets, 0x1234507);
  call_guest(g, sym::world_actor_register, kW, w.actor(0));
  // 0x1234507 has low byte 7, which is the turn, while the count itself goes up by one as a full
  // word.
  EXPECT_EQ(g.read(w.controller(0), C::target_slot), 7);
  EXPECT_EQ(g.read(kW, World::creatures_not_targets), 0x1234508);
}

TEST_F(ListsTest, ClearAndReleaseTheFrame) {
  // Non-zero starting values make the clearing visible, since a new World could hold zeros
  // already.
  for (guest::Field<int32_t> f :
       {World::collidable_count, World::live_creature_count, World::ticked_instance_count, World::frame_actor_count,
        World::creature_count, World::creatures_not_targets, World::creature_round_robin, World::trigger_count,
        World::kind5_count, World::kind5_count_b, World::sorted_draw_count})
    g.write(kW, f, 3);
  g.write(kW, World::loaded_cell_count, 2);
  g.write(kW, World::loaded_cells[0], 0x80250000u);
  g.write(kW, World::loaded_cells[1], 0x80250040u);
  fake(sym::res_release, [this](guest::Guest& fg) { log.note("release " + hex(fg.a1())); });
  call_guest(g, sym::world_cells_release, kW);
  // The loaded cells must be released in list order, and before their count is lost.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"release 80250000", "release 80250040"}));
  for (guest::Field<int32_t> f :
       {World::collidable_count, World::live_creature_count, World::ticked_instance_count, World::frame_actor_count,
        World::creature_count, World::creatures_not_targets, World::trigger_count, World::kind5_count,
        World::kind5_count_b, World::sorted_draw_count, World::loaded_cell_count})
    EXPECT_EQ(g.read(kW, f), 0) << f.off;
  // The turn index is the one value here that must survive the clearing; resetting it would start
  // the rotation over with the first creature in every frame.
  EXPECT_EQ(g.read(kW, World::creature_round_robin), 3);
}

// The cell-contents pass over two loaded cells built as the level data keeps them.
class CellPassTest : public ListsTest {
 protected:
  // x is the low edge of a box 5 units wide, so -5 ends exactly on the area's edge at 0.
  struct Instance {
    float x;
    uint32_t key, second;
    uint16_t flags;
    bool collidable;
  };
  struct Item {
    float x;
    uint16_t flags;
  };
  // One cell: its MemHandle, with the records' addresses kept.
  uint32_t cell(worldtest::GuestArena& arena, const std::vector<Instance>& instances, const std::vector<Item>& items) {
    const worldtest::BuiltCell built = worldtest::build_loaded_cell(g, arena, static_cast<uint32_t>(instances.size()),
                                                                    static_cast<uint32_t>(items.size()));
    const std::vector<uint32_t>& ms = built.instances;
    const std::vector<uint32_t>& its = built.items;
    for (size_t i = 0; i < instances.size(); i++) {
      const Instance& m = instances[i];
      set_box(g, ms[i] + ModelInstance::bounds, m.x, 10.0f, m.x + 5.0f, 20.0f);
      g.write(ms[i], ModelInstance::model_key, m.key);
      g.write(ms[i], ModelInstance::second_key, m.second);
      g.write(ms[i], ModelInstance::flags, m.flags);
      // The collidable fake looks up whatever address it is given, so instances share one set with
      // actors.
      if (m.collidable) collidable.insert(ms[i]);
      // Numbers run on across cells: with four instances in the first cell, the second cell's
      // first is m4. Items are numbered the same way.
      names[ms[i]] = "m" + std::to_string(instances_named++);
    }
    for (size_t i = 0; i < items.size(); i++) {
      set_box(g, its[i] + WorldItem::box.off, items[i].x, 10.0f, items[i].x + 5.0f, 20.0f);
      g.write(its[i], WorldItem::flags, items[i].flags);
      names[its[i]] = "i" + std::to_string(items_named++);
    }
    return built.handle;
  }
  void SetUp() override {
    ListsTest::SetUp();
    fake(sym::res_mark_recent, [this](guest::Guest& fg) { log.note("recent " + std::to_string(fg.a1())); });
    // Notes how many collidables are listed when the update runs, which shows whether an item is
    // updated before or after it is listed.
    fake(sym::world_item_update, [this](guest::Guest& fg) {
      log.note("item_update " + names[fg.a0()] + " listed " + std::to_string(g.read(kW, World::collidable_count)));
    });
    fake(sym::world_item_pool_collect,
         [this](guest::Guest& fg) { log.note("collect " + hex(fg.a0()) + " " + hex(fg.a1())); });
  }
  std::vector<std::string> named(const std::vector<uint32_t>& v) {
    std::vector<std::string> out;
    // Looks before indexing, because names[a] would add an empty name for an unknown address; such
    // an address is shown in hex.
    for (uint32_t a : v) out.push_back(names.count(a) ? names[a] : hex(a));
    return out;
  }

  std::map<uint32_t, std::string> names;
  int instances_named = 0, items_named = 0;
};

TEST_F(CellPassTest, InstancesAndItemsOfTheLoadedCells) {
  worldtest::GuestArena arena(worldtest::kArena);
  const uint32_t c0 = cell(arena,
                           {{10, 0, 77, 0, true},                    // m0: no key refreshes nothing
                            {10, 5, 6, kInstanceAnimated, false},    // m1: animated, not collidable
                            {500, 8, 9, kInstanceAnimated, true},    // m2: outside
                            {-5, 11, 12, kInstanceAnimated, true}},  // m3: touches the edge
                           {{10, 0}, {10, kItemTaken}, {10, 0x40}, {500, 0}, {20, kItemInitialised}});
  const uint32_t c1 = cell(arena, {{30, 3, 4, kInstanceAnimated | kInstanceDepthSorted, true}}, {{30, 0}});
  // Of the items, i1 is taken, i2 has flag 0x40 and i3 lies outside, so i0, i4 and i5 are left.
  // Being initialised already doesn't keep i4 out.
  g.write(kW, World::loaded_cell_count, 2);
  g.write(kW, World::loaded_cells[0], c0);
  g.write(kW, World::loaded_cells[1], c1);
  g.write(kW, World::collidable_count, 1);  // a player's
  call_guest(g, sym::world_cell_contents_update, kW);
  // A cell's instances come before its items, and the next cell follows; the item pool is
  // collected once at the end. With the player's entry and m0 the count is 2 when i0 is updated,
  // so an item is updated first and listed afterwards.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"recent 5", "recent 6", "item_update i0 listed 2", "item_update i4 listed 3",
                                      "recent 3", "recent 4", "item_update i5 listed 5",
                                      "collect " + hex(kW + World::item_pool) + " " + hex(kW)}));
  std::vector<uint32_t> coll = list(g, World::collidable, World::collidable_count);
  // Slot 0 stands for the player's entry, which was counted but not written, so its content means
  // nothing here.
  coll.erase(coll.begin());
  EXPECT_EQ(named(coll), (std::vector<std::string>{"m0", "i0", "i4", "m4", "i5"}));
  EXPECT_EQ(named(list(g, World::ticked_instances, World::ticked_instance_count)),
            (std::vector<std::string>{"m1", "m4"}));
}

// Seventy animated instances meet a ticked list of 64, and the collidable list has one slot left,
// which m0 takes. The item then finds no room but must still be updated, with 512 already listed.
TEST_F(CellPassTest, FullListsDropFurtherEntries) {
  worldtest::GuestArena arena(worldtest::kArena);
  std::vector<Instance> many(70, {10, 0, 0, kInstanceAnimated, true});
  const uint32_t c0 = cell(arena, many, {{10, 0}});
  g.write(kW, World::loaded_cell_count, 1);
  g.write(kW, World::loaded_cells[0], c0);
  g.write(kW, World::collidable_count, 511);
  call_guest(g, sym::world_cell_contents_update, kW);
  EXPECT_EQ(g.read(kW, World::ticked_instance_count), 64);
  EXPECT_EQ(g.read(kW, World::collidable_count), 512);
  EXPECT_EQ(names[g.read(kW, World::collidable[511])], "m0");
  EXPECT_EQ(log.count("item_update i0 listed 512"), 1);
}

// Queries over the World's actors.
class QueriesTest : public ListsTest {
 protected:
  // Sets the position and leaves the box alone: the searches under test measure from positions.
  void place(uint32_t i, float x, float y, float z) {
    g.write(w.actor(i), Actor::position[0], x);
    g.write(w.actor(i), Actor::position[1], y);
    g.write(w.actor(i), Actor::position[2], z);
  }
  template <uint32_t N>
  void set_list(guest::ArrayField<uint32_t, N> l, guest::Field<int32_t> count, const std::vector<uint32_t>& v) {
    // Takes indexes into the built actors and stores their addresses, so the order given is the
    // order searched.
    for (uint32_t i = 0; i < v.size(); i++) g.write(kW, l[i], w.actor(v[i]));
    g.write(kW, count, static_cast<int32_t>(v.size()));
  }
  uint32_t follower(uint32_t i) { return g.read(w.controller(i), C::owner); }
};

TEST_F(QueriesTest, NearestSearches) {
  // 0 searches; 1 and 2 tie, 3 is nearest but taken, 4 is of another kind.
  build({kDescCreature, kDescTrigger5, kDescTrigger5, kDescTrigger5, kDescCreature});
  place(0, 0, 0, 0);
  place(1, 3, 0, 4);
  place(2, 0, 5, 0);
  place(3, 1, 0, 0);
  place(4, 0, 0, 1);
  std::set<uint32_t> taken = {w.actor(3)};
  int behaviour_calls = 0;
  // The guest passes a controller address; taking off its offset within the actor gives the actor
  // back. A result other than 0 marks the candidate as taken.
  fake(sym::actor_behaviour_word_get, [&](guest::Unread, uint32_t c) -> uint32_t {
    behaviour_calls++;
    const uint32_t a = c - Actor::controller;
    EXPECT_TRUE(a == w.actor(1) || a == w.actor(2) || a == w.actor(3)) << "a candidate's controller";
    return taken.count(a) ? 1 : 0;
  });
  const uint32_t from = w.actor(0);
  // Actors 1 and 2 are both 5 away, as 3 and 4 make 5 and the other is 5 straight up. The one
  // listed first wins the tie.
  set_list(World::kind5_actors, World::kind5_count, {1, 2});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_nearest_free_kind5, kW, from), w.actor(1));
  // Actor 3 is just 1 away but taken, so the search must go on to actor 2. Once that is taken too,
  // the answer is 0.
  set_list(World::kind5_actors, World::kind5_count, {3, 2});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_nearest_free_kind5, kW, from), w.actor(2));
  taken.insert(w.actor(2));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_nearest_free_kind5, kW, from), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_nearest_idle_actor, kW, from), 0u);

  behaviour_calls = 0;
  set_list(World::frame_actors, World::frame_actor_count, {0, 1, 2, 3, 4});
  const struct {
    int32_t kind;
    uint32_t from, want;
  } kCases[] = {{kDescTrigger5, 0, w.actor(3)},
                {kDescCreature, 0, w.actor(4)},
                {kDescCreature, 4, w.actor(0)},
                {kDescPlayer, 0, 0}};
  for (const auto& c : kCases)
    EXPECT_EQ(call_guest<uint32_t>(g, sym::world_nearest_actor_of_kind, kW, w.actor(c.from), c.kind), c.want)
        << c.kind << " from " << c.from;
  EXPECT_EQ(behaviour_calls, 0);
}

TEST_F(QueriesTest, FollowersHandOverAndClear) {
  build({kDescCreature, kDescCreature, kDescCreature, kDescCreature, kDescCreature});
  const uint32_t a = w.actor(0);
  set_list(World::frame_actors, World::frame_actor_count, {0, 1, 2, 3, 4});
  g.write(w.controller(2), C::owner, a);
  g.write(w.controller(3), C::owner, w.actor(4));
  g.write(w.controller(4), C::owner, a);
  // The first follower in the list, actor 2, takes over: its own owner is cleared, and actor 4,
  // the other follower, now follows it. Actor 3 follows someone else and must stay as it is.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_followers_hand_over, kW, a), w.actor(2));
  EXPECT_EQ(follower(2), 0u);
  EXPECT_EQ(follower(4), w.actor(2));
  EXPECT_EQ(follower(3), w.actor(4));
  // With no followers the result is 0 and no owner changes.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_followers_hand_over, kW, w.actor(1)), 0u);
  EXPECT_EQ(follower(4), w.actor(2));
  // Clears the owner of those who follow actor 4, which is actor 3. Actor 4's own owner is not
  // touched.
  call_guest(g, sym::world_followers_clear, kW, w.actor(4));
  EXPECT_EQ(follower(3), 0u);
  EXPECT_EQ(follower(4), w.actor(2));
}

TEST_F(QueriesTest, SlotKind13ListRosterAndTargets) {
  build({kDescPlayer, kDescCreature, kDescCreature});
  const struct {
    uint32_t addr;
    int32_t slot;
  } kSlots[] = {{w.actor(0), 0},
                {w.actor(2), 2},
                {w.actor(1) + Actor::size - 1, 1},
                {w.actor(2) + 1, -1},
                {w.actor(2) + Actor::size, -1},
                {w.actor(0) - 1, -1},
                {0, -1}};
  for (const auto& s : kSlots)
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_actor_slot, kW, s.addr), s.slot) << hex(s.addr);

  // 34 actors: a creature, then 33 of kind 13 whose 5th and 8th have sub-id 0.
  std::vector<int32_t> kinds(34, kDescKind13);
  kinds[0] = kDescCreature;
  build(kinds);
  for (uint32_t i = 0; i < 34; i++) g.write(w.descriptors[i], D::sub_id, int16_t{1});
  g.write(w.descriptors[5], D::sub_id, int16_t{0});
  g.write(w.descriptors[8], D::sub_id, int16_t{0});
  // Actor 0 has sub-id 0 as well but isn't of kind 13, so it must not become the target.
  g.write(w.descriptors[0], D::sub_id, int16_t{0});
  // A leftover value in the last slot must be overwritten by the 32nd match.
  g.write(kW, World::kind13_actors[31], 0xDEADu);
  call_guest(g, sym::world_kind13_find, kW);
  // The 33 matches exceed the 32 slots, so actor 33 is dropped. The target is the first match with
  // sub-id 0: actor 5, not actor 8.
  for (uint32_t i = 0; i < 32; i++) EXPECT_EQ(g.read(kW, World::kind13_actors[i]), w.actor(i + 1)) << i;
  EXPECT_EQ(g.read(kW, World::radar_target), w.actor(5));
  // Leaves actors 6 to 33, 28 in all, so the last one sits in slot 27 and slot 28 must be cleared
  // of its old entry. With no sub-id 0 left among them the target goes back to 0.
  for (uint32_t i = 1; i <= 5; i++) g.write(w.descriptors[i], D::kind, kDescCreature);
  g.write(w.descriptors[8], D::sub_id, int16_t{1});
  call_guest(g, sym::world_kind13_find, kW);
  EXPECT_EQ(g.read(kW, World::kind13_actors[27]), w.actor(33));
  EXPECT_EQ(g.read(kW, World::kind13_actors[28]), 0u);
  EXPECT_EQ(g.read(kW, World::radar_target), 0u);

  // Roster: a player, then creatures of the four characters (behaviour 10), one
  // with another behaviour, one of kind 12 and one of another type.
  build({kDescPlayer, kDescCreature, kDescCreature, kDescCreature, kDescCreature, kDescCreature, kDescCreature12,
         kDescCreature});
  const uint16_t types[] = {103, 103, 101, 102, 104, 103, 103, 105};
  for (uint32_t i = 0; i < 8; i++) {
    g.write(w.actor(i), Actor::type_id, types[i]);
    g.write(w.controller(i), behaviour_slots::ids[0], uint8_t{10});
  }
  // Actor 5 differs from actor 1 in its behaviour alone, which must be enough to spare it.
  g.write(w.controller(5), behaviour_slots::ids[0], uint8_t{9});
  game::player::roster_slots[0].set(g, 1);  // 103
  game::player::roster_slots[2].set(g, 1);  // 102
  game::player::roster_slots[1].set(g, 0);  // 101
  game::player::roster_slots[3].set(g, 0);  // 104
  fake(sym::actor_despawn, [this](guest::Guest& fg) {
    log.note("despawn " + hex(fg.a0()) + " " + hex(fg.a1()) + " " + std::to_string(fg.a2()));
  });
  log.clear();
  call_guest(g, sym::world_roster_actors_despawn, kW);
  // Types 103 and 102 have their roster slot set, which selects actors 1 and 3. Actors 0 and 6
  // share type 103 but are a player and a kind 12, so they stay.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"despawn " + hex(w.actor(1)) + " " + hex(w.controller(1)) + " 0",
                                                   "despawn " + hex(w.actor(3)) + " " + hex(w.controller(3)) + " 0"}));

  // Targets: hit points count while max hit points x K stay below them.
  frame_data::kTargetWeight.set(g, 0.5f);
  build({kDescCreature, kDescCreature, kDescCreature, kDescCreature});
  const struct {
    uint16_t type, hp, max;
  } kTargets[] = {{kTypeTarget, 6, 10}, {kTypeTarget, 5, 10}, {kTypeTarget, 30, 40}, {7, 50, 10}};
  for (uint32_t i = 0; i < 4; i++) {
    g.write(w.actor(i), Actor::type_id, kTargets[i].type);
    g.write(w.controller(i), C::hit_points, kTargets[i].hp);
    g.write(w.controller(i), C::max_hit_points, kTargets[i].max);
  }
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_type7300_total, kW), 36);
}

TEST_F(QueriesTest, ReleaseFlaggedArrayAndPoolActors) {
  build({kDescCreature, kDescCreature, kDescCreature});
  g.write(w.actor(1), Actor::flags, kActorInUse | kActorModelKnown);
  const uint32_t active = kW + World::actor_pool_active.off;
  game::kernel::list_init(g, active, PooledActor::prev.off, PooledActor::next.off);
  // Starts where the built World ends, so the pooled actors can't overwrite it.
  worldtest::GuestArena arena(w.end);
  std::vector<uint32_t> pooled;
  for (int i = 0; i < 3; i++) {
    pooled.push_back(arena.take(g, PooledActor::size));
    // The middle one has no flags and must be passed over. The others lack the in-use flag, so the
    // model flag alone decides for pooled actors.
    g.write(pooled.back(), Actor::flags, i == 1 ? 0u : kActorModelKnown);
    game::kernel::list_push_tail(g, active, pooled.back());
  }
  fake(sym::actor_release_resources, [this](guest::Guest& fg) { log.note("release " + hex(fg.a0())); });
  log.clear();
  call_guest(g, sym::world_actors_release_flagged, kW);
  // The actor array comes first, then the pool from head to tail.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"release " + hex(w.actor(1)), "release " + hex(pooled[0]),
                                                   "release " + hex(pooled[2])}));
}

TEST(KeyPairs, ComparesAndSwap) {
  tftest::Fakes fakes;
  uint8_t* rdram = tftest::fresh_guest_memory();
  recomp_context ctx = tftest::make_context();
  guest::Guest g(rdram, &ctx);
  constexpr uint32_t a = 0x80280000, b = 0x80280008;
  const struct {
    float ka, kb;
    int32_t ascending, descending;
  } kCases[] = {{1, 2, -1, 1}, {2, 1, 1, -1}, {1, 1, 1, 1}, {-0.0f, 0.0f, 1, 1}};
  for (const auto& c : kCases) {
    g.write(a, KeyPair::key, c.ka);
    g.write(b, KeyPair::key, c.kb);
    EXPECT_EQ(call_guest<int32_t>(g, sym::pair_cmp_ascending, a, b), c.ascending) << c.ka << " " << c.kb;
    EXPECT_EQ(call_guest<int32_t>(g, sym::pair_cmp_descending, a, b), c.descending) << c.ka << " " << c.kb;
  }
  g.write(a, KeyPair::value, 11u);
  g.write(a, KeyPair::key, 1.5f);
  g.write(b, KeyPair::value, 22u);
  g.write(b, KeyPair::key, -3.0f);
  // The key and the value must move together, or a sort would attach keys to the wrong entries.
  call_guest(g, sym::pair_swap, a, b);
  EXPECT_EQ(g.read(a, KeyPair::value), 22u);
  EXPECT_EQ(g.read(a, KeyPair::key), -3.0f);
  EXPECT_EQ(g.read(b, KeyPair::value), 11u);
  EXPECT_EQ(g.read(b, KeyPair::key), 1.5f);
}

}  // namespace
