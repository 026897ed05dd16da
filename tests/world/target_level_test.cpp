// The target level's set-up: the targets' strength, the episode's
// creature, the six start-point picks and the creatures the first
// Player's counter byte lets in. The spawned-actor pool is the game's;
// actor_init, the floor query, the type look-up and rand_next are faked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/marker_level.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/level_lifecycle.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::actor::Actor;
using game::guest::call_guest;
using worldtest::hex;
using C = game::actor::ActorStateController;
using D = game::actor::ActorDescriptor;
namespace ml = marker_level;

constexpr uint32_t kW = World::base;
// Each block has its own address range, clear of the world built at kArena, so that what the
// set-up writes in one cannot show up in another.
constexpr uint32_t kRecords = 0x80300000;  // the pool's actors
constexpr uint32_t kPlayers = 0x80310000;
// A recognisable value for the faked floor query to return; the init lines in the log then show
// that it was passed on to actor_init.
constexpr uint32_t kFloor = 0x80123450;

// Each test arranges targets, episode, counter byte and start points, runs the set-up through
// setup(), then reads the results from guest memory and the call log. The faked calls write their
// arguments to the log, so both the order of calls and the values passed between them can be
// compared as text.
class TargetLevelTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Placements of kind 12 with the six sub-ids, then four targets and a creature.
    w = worldtest::build_world(g, {12, 12, 12, 12, 12, 12, 1, 1, 1, 1, 1}, worldtest::kArena);
    // Sub-ids 601 to 606 go to descriptors 0 to 5, so a creature's placement index is its sub-id
    // less 601.
    for (uint32_t i = 0; i < 6; i++) g.write(w.descriptors[i], D::sub_id, static_cast<int16_t>(601 + i));
    // The records' address has to be in the header before the pool is initialised, since the pool
    // links actors that live there.
    g.write(kW + World::actor_pool, PoolHeader::records, kRecords);
    call_guest(g, sym::actor_pool_init, kW + World::actor_pool);
    // A share of one half: a target with 20 maximum hit points counts from 11 upwards. The three
    // values after it are arbitrary but distinct, so a mix-up between fields would show.
    lifecycle_data::kTargetShare.set(g, 0.5f);
    lifecycle_data::kTargetMeterK1.set(g, 12.0f);
    lifecycle_data::kTargetMeterK2.set(g, 34.0f);
    lifecycle_data::kTargetCreatureScale.set(g, 0.75f);
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::player_array, kPlayers);
    // A default episode that has a creature; tests that care about the episode overwrite it.
    g.write(kW, World::previous_episode, 4u);
    start_points(6);
    // Adding 10000 keeps the index apart from the type id it came from: type 1003 gives 11003, so
    // passing the wrong one to actor_init is seen.
    fake(sym::world_type_index, [](guest::Guest& f) { f.set_v0(f.a1() + 10000); });
    fake(sym::region_query, [this](guest::Guest& f) {
      // a1 points at the queried position, and its first float is x. As start point i has x = 10
      // i, the line tells which record was picked.
      log.note("region " + std::to_string(static_cast<int>(f.f32(f.a1()))));
      f.set_v0(kFloor);
    });
    fake(sym::actor_init, [this](guest::Guest& f) {
      // The stack arguments are raw words, so the two floats are recovered by bit_cast. The line
      // holds the type index, the descriptor, the floor, x and the scale, in that order.
      log.note("init " + std::to_string(f.a1()) + " " + hex(f.stack_arg(4)) + " " + hex(f.stack_arg(6)) + " x " +
               std::to_string(static_cast<int>(std::bit_cast<float>(f.stack_arg(8)))) + " scale " +
               std::to_string(std::bit_cast<float>(f.stack_arg(12))));
    });
    fake(sym::rand_next, [this](guest::Guest& f) {
      // Past the script: 0, 1, 2, ... so that distinct picks can always be had.
      uint32_t r = static_cast<uint32_t>(draws - scripted);
      // draws counts every call and scripted just those served from randoms, so their difference
      // numbers the unscripted draws from 0.
      draws++;
      if (!randoms.empty()) {
        scripted++;
        r = randoms.front();
        randoms.pop_front();
      }
      f.set_v0(r);
    });
  }
  // Start points: key 500, n of key 501 (record i's x is 10 i), key 502.
  void start_points(uint32_t n) {
    // The key before the run puts the first matching record at index 1, so a pick of 0 means x =
    // 10. With n = 0 only the two outer keys remain and no record matches.
    std::vector<int32_t> keys{500};
    for (uint32_t i = 0; i < n; i++) keys.push_back(ml::kMarkerPointKey);
    keys.push_back(502);
    const uint32_t count = static_cast<uint32_t>(keys.size());
    // Two parallel tables, keys and records, each with its entry size and count in front. Every
    // call takes new arena space and redirects the World to it, so a test may call this again to
    // replace the points.
    g.write(kW, World::start_points,
            worldtest::put_offset_block(g, arena,
                                        {[=](guest::Guest& gg, worldtest::GuestArena& a) {
                                           const uint32_t t = a.take(gg, 8 + 4 * count);
                                           gg.write_u32(t, 4);
                                           gg.write_u32(t + 4, count);
                                           for (uint32_t i = 0; i < count; i++) gg.write_s32(t + 8 + 4 * i, keys[i]);
                                         },
                                         [=](guest::Guest& gg, worldtest::GuestArena& a) {
                                           const uint32_t t = a.take(gg, 8 + StartPoint::size * count);
                                           gg.write_u32(t, StartPoint::size);
                                           gg.write_u32(t + 4, count);
                                           for (uint32_t i = 0; i < count; i++)
                                             gg.write(t + 8 + StartPoint::size * i, StartPoint::position[0],
                                                      10.0f * static_cast<float>(i));
                                         }}));
  }
  void target(uint32_t i, uint16_t hp, uint16_t max) {
    g.write(w.actor(i), Actor::type_id, game::actor::kTypeTarget);
    g.write(w.controller(i), C::hit_points, hp);
    g.write(w.controller(i), C::max_hit_points, max);
  }
  uint8_t counter() const { return g.read(kPlayers, game::player::Player::counters[1]); }
  void set_counter(uint8_t b) { g.write(kPlayers, game::player::Player::counters[1], b); }
  std::vector<int32_t> picks() const {
    std::vector<int32_t> out;
    for (uint32_t j = 0; j < ml::kOrderCount; j++) out.push_back(g.s32(ml::kOrderTable + 4 * j));
    return out;
  }
  // The length of the pool's active list, so it also counts actors from an earlier setup() unless
  // the pool is initialised again.
  int32_t spawned() const {
    return g.read(kW + World::actor_pool + PoolHeader::active_list, game::kernel::ListHeader::count);
  }
  void setup() { call_guest(g, sym::target_level_setup, kW); }

  worldtest::BuiltWorld w;
  worldtest::GuestArena arena{0x80280000};
  tftest::CallLog log;
  std::deque<uint32_t> randoms{0, 1, 2, 3, 4, 5};
  int draws = 0, scripted = 0;
};

TEST_F(TargetLevelTest, StrengthCountsTargetsAboveTheirShare) {
  target(6, 10, 20);  // at the share exactly: not counted
  // 11 is above half of 20, and the whole 11 is counted, not the 1 above the share. With the 5 of
  // the next target, whose share is 0, the total is 16.
  target(7, 11, 20);
  target(8, 5, 0);
  // Plenty of hit points but another type, so the 50 must not reach the total.
  g.write(w.actor(9), Actor::type_id, uint16_t{7301});
  g.write(w.controller(9), C::hit_points, uint16_t{50});
  setup();
  EXPECT_EQ(g.read(kW, World::target_strength_total), 16);
  EXPECT_EQ(g.read(kW, World::target_strength_left), 16);
  EXPECT_EQ(g.read(kW, World::target_meter_ratio), 1.0f);
  EXPECT_EQ(g.read(kW, World::target_meter_k1), 12.0f);
  EXPECT_EQ(g.read(kW, World::target_meter_k2), 34.0f);

  target(7, 10, 20);
  // 0 is not above a share of 0, so this target drops out as well and the ratio has nothing to
  // divide by.
  target(8, 0, 0);
  setup();
  EXPECT_EQ(g.read(kW, World::target_strength_total), 0);
  EXPECT_TRUE(std::isnan(g.read(kW, World::target_meter_ratio))) << "0 / 0";
}

TEST_F(TargetLevelTest, EachEpisodeSendsItsCreature) {
  const struct {
    uint32_t episode;
    uint16_t type_id;
    int32_t sub_id;
    uint32_t placement;
  } kRows[] = {{1, 1003, 602, 1}, {2, 1021, 604, 3}, {3, 1018, 601, 0}, {4, 1012, 605, 4}, {5, 1017, 606, 5}};
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.episode);
    // Each row starts from an empty pool and a fresh script, because the set-up before it left an
    // active actor and used up its six draws.
    call_guest(g, sym::actor_pool_init, kW + World::actor_pool);
    log.clear();
    randoms = {0, 1, 2, 3, 4, 5};
    g.write(kW, World::previous_episode, r.episode);
    set_counter(1);
    setup();
    EXPECT_EQ(ml::placement_sub_id.get(g), static_cast<uint32_t>(r.sub_id));
    EXPECT_EQ(ml::actor_type_index.get(g), r.type_id + 10000u);
    ASSERT_EQ(spawned(), 1);
    const uint32_t a = g.read(kW + World::actor_pool + PoolHeader::active_list, game::kernel::ListHeader::head);
    EXPECT_EQ(g.read(a, Actor::type_id), r.type_id);
    EXPECT_EQ(g.read(a, PooledActor::counter), 0u) << "no counter";
    // The first pick is 0, so the creature stands at record 1, x = 10. The floor query comes first
    // because actor_init takes its result.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"region 10", "init " + std::to_string(r.type_id + 10000) + " " +
                                                                      hex(w.descriptors[r.placement]) + " " +
                                                                      hex(kFloor) + " x 10 scale 0.750000"}));
  }
}

TEST_F(TargetLevelTest, PicksStayDistinctThroughRepeats) {
  // The draws taken are the 1st, 4th, 7th, 9th, 11th and 12th; the others repeat an earlier pick
  // and are drawn again. A counter byte of 0 stops the spawning but not the picking.
  randoms = {3, 3, 9, 0, 3, 6, 1, 7, 2, 0, 5, 4};  // modulo 6: 3 3 3 0 3 0 1 1 2 0 5 4
  set_counter(0);
  setup();
  EXPECT_EQ(picks(), (std::vector<int32_t>{3, 0, 1, 2, 5, 4}));
  EXPECT_EQ(spawned(), 0);
}

TEST_F(TargetLevelTest, TheCounterByteSetsHowManyComeAndKeepsTheRest) {
  // At most three come at once and at most three are left over: 5 gives 3 and 2, while 200 behaves
  // like 6 and gives 3 and 3.
  const struct {
    uint8_t byte;
    int32_t spawned;
    uint8_t left;
  } kCases[] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 1}, {5, 3, 2}, {6, 3, 3}, {7, 3, 3}, {200, 3, 3}};
  for (const auto& c : kCases) {
    call_guest(g, sym::actor_pool_init, kW + World::actor_pool);
    log.clear();
    randoms = {5, 4, 3, 2, 1, 0};
    set_counter(c.byte);
    setup();
    EXPECT_EQ(spawned(), c.spawned) << int{c.byte};
    EXPECT_EQ(counter(), c.left) << int{c.byte};
    std::vector<std::string> regions;
    // The picks run 5, 4, 3 and the first matching record is 1, so the creatures stand at x = 60,
    // 50 and 40.
    for (int32_t j = 0; j < c.spawned; j++) regions.push_back("region " + std::to_string(10 * (1 + 5 - j)));
    std::vector<std::string> got;
    for (const std::string& l : log.lines())
      if (l.rfind("region", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, regions) << "record first + pick j: " << int{c.byte};
  }
}

TEST_F(TargetLevelTest, MissingPointsOrEpisodeSpawnNothing) {
  target(6, 30, 20);
  set_counter(5);
  start_points(0);
  setup();
  EXPECT_EQ(spawned(), 0);
  EXPECT_EQ(counter(), 5) << "no start points: the byte stays";
  // The strength is summed even without start points: 30 is above half of 20 and is counted whole.
  EXPECT_EQ(g.read(kW, World::target_strength_total), 30);

  // The values just outside the episodes 1 to 5 that have a creature.
  for (const uint32_t episode : {0u, 6u}) {
    start_points(6);
    // 1 is none of the sub-ids in use, so finding it afterwards shows that no creature was looked
    // up. The total is cleared for the opposite reason: 30 must be computed anew.
    ml::placement_sub_id.set(g, 1);
    g.write(kW, World::target_strength_total, 0);
    g.write(kW, World::previous_episode, episode);
    setup();
    EXPECT_EQ(spawned(), 0) << episode;
    EXPECT_EQ(counter(), 5) << episode;
    EXPECT_EQ(ml::placement_sub_id.get(g), 1u) << episode;
    EXPECT_EQ(g.read(kW, World::target_strength_total), 30) << episode;
  }
}

TEST_F(TargetLevelTest, TwoStartPointsFinish) {
  start_points(2);
  // Two points can give just two distinct picks. 0 is taken, two repeats are refused and 1 is
  // taken, which makes four draws; the last four picks accept whatever comes, 0 1 2 3 modulo 2, so
  // eight draws in all.
  randoms = {0, 0, 0, 1};  // then 0, 1, 2, 3: taken at once, repeats and all
  set_counter(3);
  setup();
  EXPECT_EQ(picks(), (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(spawned(), 3);
  EXPECT_EQ(draws, 8);
}

}  // namespace
