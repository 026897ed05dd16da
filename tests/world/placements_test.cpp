// Placements and point sets: look-ups by index and by type and sub-id, the
// level's actors of a placement kind, point sets and the nearest point, the
// marker actor and the item spawn at a position. The pools' spawns are the
// game's; actor_init, the floor query and the type look-ups are faked.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using game::guest::call_guest;
using worldtest::hex;
using D = ActorDescriptor;

constexpr uint32_t kW = World::base;
// Record memory handed to whichever pool a test sets up; the actor pool and the item pool use it
// in separate tests.
constexpr uint32_t kRecords = 0x80300000;

// Fixture without a fixed world: a test calls build() with the placements it needs. The log
// collects calls to the faked functions in order.
class PlacementsTest : public tftest::GuestTest {
 protected:
  // Placement i of type kinds[i] with sub-id subs[i]; actor i uses it.
  void build(const std::vector<int32_t>& kinds, const std::vector<int16_t>& subs) {
    w = worldtest::build_world(g, kinds);
    // Sub-ids go in after the world is built, since build_world() takes the types alone. The subs
    // list must not be longer than kinds, because both index the same descriptors.
    for (uint32_t i = 0; i < subs.size(); i++) g.write(w.descriptors[i], D::sub_id, subs[i]);
  }
  worldtest::BuiltWorld w;
  tftest::CallLog log;
};

TEST_F(PlacementsTest, PlacementByIndexAndByTypeAndSubId) {
  // Type 12 occurs with two sub-ids, and sub-id 601 occurs under two types. A search that compared
  // just one of the two fields would stop at the wrong placement.
  build({1, 12, 12, 3}, {0, 600, 601, 601});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_placement, kW, 2), w.descriptors[2]);
  // With the descriptor pointer at 0, index -1 must still give 0, so the negative index is turned
  // away before the table is used. The pointer is put back because the searches below need it.
  g.write(kW, World::descriptors, 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_placement, kW, -1), 0u) << "the block is not read";
  g.write(kW, World::descriptors, w.descriptor_table);
  struct Case {
    const char* name;
    int32_t type, sub_id;
    int32_t found;  // placement index, -1 none
  } const kCases[] = {
      {"first of the type with the sub-id", 12, 601, 2},
      {"type matches, sub-id not", 12, 602, -1},
      {"sub-id matches, type not", 2, 601, -1},
      {"other type", 3, 601, 3},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(call_guest<uint32_t>(g, sym::world_placement_find, kW, c.type, c.sub_id),
              c.found < 0 ? 0u : w.descriptors[static_cast<uint32_t>(c.found)])
        << c.name;
}

TEST_F(PlacementsTest, ActorsOfAPlacementKindAndKind12Count) {
  // Type 12 stands at 1, 2, 4, 5 and 6, and number 5 has sub-id 8. The search for sub-id 7
  // therefore finds four actors, while the count, which ignores sub-ids, gives five.
  build({kDescPlayer, 12, 12, 1, 12, 12, 12}, {7, 7, 7, 7, 7, 8, 7});
  const uint32_t out = 0x802F0000;
  // A marker value in the third slot shows whether a search with capacity 2 writes past its end.
  g.write_u32(out + 8, 0xDEADBEEF);
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_actors_find, kW, 12, 7, out, 2), 2);
  EXPECT_EQ(g.u32(out), w.actor(1));
  EXPECT_EQ(g.u32(out + 4), w.actor(2));
  EXPECT_EQ(g.u32(out + 8), 0xDEADBEEFu) << "no more than the capacity";
  // With room for ten, the result is the number found, not the capacity. The matches are actors 1,
  // 2, 4 and 6, so the fourth slot holds actor 6.
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_actors_find, kW, 12, 7, out, 10), 4);
  EXPECT_EQ(g.u32(out + 12), w.actor(6));
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_actors_find, kW, 12, 7, out, 0), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_kind12_count, kW), 5);
}

TEST_F(PlacementsTest, PointSetsAndTheNearestPoint) {
  pool_data::kNoPoint.set(g, -1.5f);
  worldtest::GuestArena arena(0x80280000);
  // Builds a point table: record size 28, the count, then the records with x, y, z in their first
  // twelve bytes. The arena block is rounded up to eight bytes: four points take 8 + 112 = 120,
  // one point takes 36 and gets 40.
  auto points = [](std::vector<std::array<float, 3>> ps) {
    return [ps](guest::Guest& g, worldtest::GuestArena& a) {
      const uint32_t t = a.take(g, (8 + 28 * static_cast<uint32_t>(ps.size()) + 7) & ~7u);
      g.write_s32(t, 28);
      g.write_s32(t + 4, static_cast<int32_t>(ps.size()));
      for (uint32_t i = 0; i < ps.size(); i++)
        for (uint32_t k = 0; k < 3; k++) g.write_f32(t + 8 + 28 * i + 4 * k, ps[i][k]);
    };
  };
  // A set is itself an offset block of two entries, an eight-byte header and the point table, so
  // the sets form blocks nested in a block.
  auto set = [&](std::vector<std::array<float, 3>> ps) {
    return [ps, points](guest::Guest& g, worldtest::GuestArena& a) {
      worldtest::put_offset_block(g, a, {worldtest::bytes_entry(8), points(ps)});
    };
  };
  const uint32_t block =
      worldtest::put_offset_block(g, arena, {set({}), set({{0, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {5, 5, 5}})});
  g.write(kW, World::point_sets, block);
  // Offsets count from the start of the block that holds them, with entry 0 at +4 and entry 1 at
  // +8. The same step is taken twice, for set 1 in the outer block and then for its header and
  // table.
  const uint32_t s1 = block + g.u32(block + 8);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_pointset_header, kW, 1), s1 + g.u32(s1 + 4));
  const uint32_t table = s1 + g.u32(s1 + 8);
  // Point 3 lies 8 + 3 * 28 = 92 bytes into the table.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_pointset_point, kW, 1, 3), table + 8 + 3 * 28);

  const uint32_t pos = 0x802F0000;
  // In the tie, (5, 0, 0) is 25 in squared distance from points 0 and 1 and 50 from point 3, so
  // index 0 stays. An empty set gives -1 rather than an index.
  struct Case {
    const char* name;
    int32_t set;
    float x, y, z;
    int32_t nearest;
  } const kCases[] = {
      {"a tie keeps the lower index", 1, 5, 0, 0, 0},
      {"on point 0", 1, 0, 1, 0, 0},
      {"on point 3", 1, 5, 5, 5, 3},
      {"nearer point 2", 1, -6, 0, 0, 2},
      {"an empty set", 0, 0, 0, 0, -1},
  };
  for (const Case& c : kCases) {
    g.write_f32(pos, c.x);
    g.write_f32(pos + 4, c.y);
    g.write_f32(pos + 8, c.z);
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_pointset_nearest, kW, c.set, pos), c.nearest) << c.name;
  }
}

TEST_F(PlacementsTest, MarkerActorsTakeTheirTypeIdFromTheSubId) {
  build({1, 12, 12, 12}, {0, 605, 607, 601});
  // The pool gets its record memory before its init runs; the spawns below take their actors from
  // it.
  g.write(kW + World::actor_pool, PoolHeader::records, kRecords);
  call_guest(g, sym::actor_pool_init, kW + World::actor_pool);
  pool_data::kMarkerScale.set(g, 0.5f);
  // Notes the x and z it was asked about and returns a made-up floor, which must turn up again
  // among the arguments of actor_init.
  fake(sym::region_query, [this](guest::Guest& f) {
    log.note("region " + std::to_string(f.f32(f.a1())) + " " + std::to_string(f.f32(f.a1() + 8)));
    f.set_v0(0x80123450);
  });
  // Stores the type id it is handed, which is 0 in these calls. The ids expected below therefore
  // have to be written by the spawn after actor_init has returned.
  fake(sym::actor_init, [this](guest::Guest& f) {
    f.write(f.a0(), Actor::type_id, static_cast<uint16_t>(f.a2()));
    log.note("init " + hex(f.a0()) + " " + std::to_string(f.a1()) + " " + std::to_string(f.a2()) + " " +
             hex(f.stack_arg(4)) + " " + hex(f.stack_arg(6)) + " " +
             std::to_string(std::bit_cast<float>(f.stack_arg(12))));
  });
  const struct {
    int32_t sub_id;
    uint16_t type_id;
    uint32_t desc;
  } kCases[] = {{605, 1012, 1}, {607, 1018, 2}, {601, 1018, 3}};
  for (const auto& c : kCases) {
    log.clear();
    call_guest(g, sym::world_spawn_marker_actor, kW, 1.0f, 2.0f, 3.0f, 9, c.sub_id);
    // The newest actor is read from the head of the active list, so this must follow the spawn
    // directly.
    const uint32_t a = g.read(kW + World::actor_pool + PoolHeader::active_list, game::kernel::ListHeader::head);
    EXPECT_EQ(g.read(a, Actor::type_id), c.type_id) << c.sub_id;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "region 1.000000 3.000000",
                               "init " + hex(a) + " 9 0 " + hex(w.descriptors[c.desc]) + " 80123450 0.500000"}))
        << c.sub_id;
  }
  log.clear();
  // No placement of type 12 has sub-id 602, so the spawn stops before the floor query and takes no
  // actor. The type id is not the reason, as marker_type_id(602) gives 1003.
  call_guest(g, sym::world_spawn_marker_actor, kW, 1.0f, 2.0f, 3.0f, 9, 602);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.read(kW + World::actor_pool + PoolHeader::active_list, game::kernel::ListHeader::count), 3);
  EXPECT_EQ(marker_type_id(602), 1003);
  EXPECT_EQ(marker_type_id(604), 1021);
  EXPECT_EQ(marker_type_id(606), 1017);
}

TEST_F(PlacementsTest, ItemSpawnAtAPositionIsAtRestAndUncounted) {
  g.write(kW + World::item_pool, PoolHeader::records, kRecords);
  call_guest(g, sym::world_item_pool_init, kW + World::item_pool);
  // The type look-ups get fixed answers, so the spawn needs no type table in guest memory.
  fake(sym::world_type_index, [](guest::Guest& f) { f.set_v0(4); });
  fake(sym::world_type_data_key, [](guest::Guest& f) { f.set_v0(0x00A00000); });
  const uint32_t s = call_guest<uint32_t>(g, sym::world_item_spawn_at, kW, 0x80123450u, 1.0f, 2.0f, 3.0f, 77u, 9.0f);
  // The first spawn from a fresh pool takes its first record. A failed spawn ends the test here,
  // before the fields are read through s.
  ASSERT_EQ(s, kRecords);
  EXPECT_EQ(g.read(s, WorldItem::floor), 0x80123450u);
  EXPECT_EQ(g.read(s, WorldItem::position[2]), 3.0f);
  EXPECT_EQ(g.read(s, WorldItem::velocity[1]), 0.0f);
  EXPECT_EQ(g.read(s, PooledItem::lifetime), 9.0f);
  EXPECT_EQ(g.read(s, PooledItem::counter), 0u);
}

}  // namespace
