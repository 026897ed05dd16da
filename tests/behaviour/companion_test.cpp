// The player companion and the player link: spawn, damage absorption, the
// guard, ramming, steering around the player and the following state.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/companion.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/behaviour/support/players.h"
#include "tests/behaviour/support/recorder.h"
#include "tests/support/call_log.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;
using game::actor::Actor;
using game::player::Player;
using game::world::World;
using game::guest::call_guest;
using worldtest::hex;
using C = game::actor::ActorStateController;
using V = std::vector<std::string>;
namespace cd = companion::data;

// Drives the companion and player-link routines in guest memory and checks two results: the words
// left in the actor, controller and player records, and the ordered log of calls made on the way.
// The base fixture links actor 0 to player 0 with 10 hit points and leaves player 1 without a
// link. Routines that the companion code calls are replaced by recorders, which log a line and
// return presets. A test therefore writes records and presets first, makes the guest call, then
// compares. Two derived fixtures add the contact call for ramming and the orbit constants for
// steering.
constexpr uint32_t kPlacement = 0x80380000, kFloor = 0x80381000, kSpawned = 0x80382000;

class CompanionTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    // Has to come first, because the steps below write guest memory and replace guest routines.
    m_guest.set_up();
    w = worldtest::build_world(g, {1, 1, 1, 12});
    // Player records start at w.end, directly behind the world, so the two blocks do not overlap.
    players = behaviourtest::build_players(g, 2, w.end).players;
    g.write(a(0), Actor::type_id, companion::kType);
    link(players[0], a(0), 10);
    // With a step of 1 an update moves time by one whole unit, which keeps the expected timers and
    // angles easy to read: 1.5 becomes 0.5.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Slot 0 is the record to fill, so the pattern leaves it out of the log. The five values after
    // it are copied in as raw words at offsets 0 to 16, where a hit hook can read them back.
    rec.record(sym::hit_record_fill, "hit", "_xdfxx", [](guest::Guest& gg) {
      for (int i = 0; i < 5; i++)
        gg.write_u32(gg.a0() + 4u * static_cast<uint32_t>(i), guest::abi::read_slot(gg, i + 1));
    });
    rec.record(sym::actor_dead_state_id, "dead_id", "");
    rec.v0["dead_id"] = 40;
    // Logging alone is not enough: the new state is also stored in the controller, so tests can
    // read back 40 after a kill.
    rec.record(sym::actor_set_state, "state", "xxd",
               [](guest::Guest& gg) { gg.write(gg.a1(), C::state, static_cast<int8_t>(gg.a2())); });
    // The first three words of the hit record are copied during the call, so they can be checked
    // without knowing the record's address.
    rec.record(sym::actor_call_hook, "hook", "xxx", [this](guest::Guest& gg) {
      for (int i = 0; i < 3; i++) hook_record.push_back(gg.u32(gg.a2() + 4u * static_cast<uint32_t>(i)));
    });
    rec.record(sym::voice_say_kind_line, "kind_line", "xd");
    // Draws are handed out in queue order and become 0 once the queue is empty, so a test only
    // queues the ones it cares about.
    rec.record(sym::rand_lerp, "rand", "FF", [this](guest::Guest& gg) {
      gg.set_fpr_f32(0, draws.empty() ? 0.0f : draws.front());
      if (!draws.empty()) draws.pop_front();
    });
    rec.record(sym::world_type_index, "type_index", "xd");
    rec.v0["type_index"] = 6;
    rec.record(sym::world_placement_find, "placement", "xdd");
    rec.v0["placement"] = kPlacement;
    rec.record(sym::region_query, "region", "xx");
    rec.v0["region"] = kFloor;
    // With no preset this returns 0, which the spawn routine takes as an empty pool.
    rec.record(sym::actor_spawn_pooled, "spawn", "xddxxffffffffffx");
    rec.record(sym::player_state_test, "state_test", "x");
    rec.record(sym::actor_collision_height, "height", "x");
    rec.f0["height"] = 2.0f;
    rec.record(sym::actor_turn_toward, "turn", "x_ff");
    rec.record(sym::actor_move, "move", "xxxdd");
    rec.record(sym::actor_home_delta, "home", "xxx");
    rec.record(sym::actor_choose_action, "choose", "xxx");
  }
  uint32_t a(uint32_t i) const { return w.actor(i); }
  uint32_t c(uint32_t i) const { return w.controller(i); }
  // Writes both directions of the link, player to actor and controller to owner. The routines rely
  // on both: the first finds the companion, the second finds the player to release on death.
  void link(uint32_t p, uint32_t actor, uint16_t hp) {
    g.write(p, Player::link, actor);
    g.write(actor + Actor::controller, C::owner, p);
    g.write(actor + Actor::controller, C::hit_points, hp);
  }
  // Returns the part of the damage that the companion did not take and the player still has to
  // bear.
  int32_t absorb(uint32_t p, uint32_t source, int32_t damage) {
    return call_guest<int32_t>(g, sym::player_link_absorb_damage, p, source, damage);
  }
  uint16_t hp(uint32_t i = 0) const { return g.read(c(i), C::hit_points); }
  V lines() const { return log.lines(); }

  worldtest::BuiltWorld w;
  std::vector<uint32_t> players;
  // Declared above rec because members are built in declaration order and rec is constructed from
  // this log.
  tftest::CallLog log;
  behaviourtest::Recorder rec{fakes, log};
  std::deque<float> draws;
  std::vector<uint32_t> hook_record;
};

// The first two calls stop before any lookup, so the log stays empty. The third gets as far as the
// pool; the spawn line being last shows that nothing is called after the failure, and the player's
// link stays 0.
TEST_F(CompanionTest, ATakenLinkOrAnEmptyPoolSpawnsNothing) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::companion_spawn_for_player, players[0]), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::companion_spawn_for_player, 0u), 0u);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(call_guest<uint32_t>(g, sym::companion_spawn_for_player, players[1]), 0u) << "the pool is empty";
  EXPECT_EQ(g.read(players[1], Player::link), 0u);
  EXPECT_EQ(lines().back().rfind("spawn ", 0), 0u);
}

TEST_F(CompanionTest, ASpawnSetsTheHooksTheOwnerTheSharedDescriptorFloatAndTheLink) {
  tftest::DataImageWriter d(g);
  d.put(cd::kScale, 0.5f);
  d.put(cd::kDescriptorFloat, 12.5f);
  d.put(cd::kSpawnOffsetA, 1.0f);
  d.put(cd::kSpawnOffsetB, -1.0f);
  const uint32_t p = players[1];  // at (0, 0, 100)
  g.write(p, Actor::position[1], 4.0f);
  g.write(p, Actor::heading, 1.5f);
  g.write(p, Actor::velocity[0], 2.0f);
  // The spawn is faked, so the record it returns needs a descriptor beforehand: the routine writes
  // the descriptor float through this pointer.
  g.write(kSpawned, Actor::descriptor, w.descriptors[3]);
  rec.v0["spawn"] = kSpawned;
  // One draw for x and one for z around the player: 0 + 0.25 gives 0.25 and 100 - 0.75 gives
  // 99.25. Height, heading and velocity are passed on unshifted.
  draws = {0.25f, -0.75f};
  EXPECT_EQ(call_guest<uint32_t>(g, sym::companion_spawn_for_player, p), 1u);
  const uint32_t sc = kSpawned + Actor::controller;
  EXPECT_EQ(g.read(sc, C::after_move_cb), sym::companion_touch_hook);
  EXPECT_EQ(g.read(sc, C::hit_hook), sym::companion_hit_ignore);
  EXPECT_EQ(g.read(sc, C::owner), p);
  EXPECT_EQ(g.read(w.descriptors[3], game::actor::ActorDescriptor::size_34), 12.5f);
  EXPECT_EQ(g.read(p, Player::link), kSpawned);
  const V l = lines();
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "type_index " + hex(World::base) + " 1200");
  EXPECT_EQ(l[1], "placement " + hex(World::base) + " 1 700");
  EXPECT_EQ(l[2], "rand 1 -1");
  EXPECT_EQ(l[3], "rand 1 -1");
  // The three 0.5 values are the scale, and the final 0 is the last of the sixteen arguments.
  EXPECT_EQ(l[5], "spawn " + hex(World::base + World::actor_pool) + " 6 1200 " + hex(kPlacement) + " " + hex(kFloor) +
                      " 0.25 4 99.25 1.5 2 0 0 0.5 0.5 0.5 0");
}

// Runs one companion down in two hits. 3 from 10 leaves 7 and returns 0; 12 against 7 leaves 0 and
// returns 5. The kill enters state 40 and clears both link words, so the next 4 come back whole.
TEST_F(CompanionTest, AbsorbedDamageComesOffTheLinkedActorFirst) {
  EXPECT_EQ(absorb(players[0], a(2), 3), 0);
  EXPECT_EQ(hp(), 7u);
  EXPECT_EQ(g.read(c(0), C::last_hitter), a(2));
  EXPECT_EQ(lines(), V{"hit " + hex(a(0)) + " 3 0 80000 0"});
  log.clear();
  EXPECT_EQ(absorb(players[0], 0u, 12), 5);
  EXPECT_EQ(hp(), 0u);
  EXPECT_EQ(g.read(c(0), C::last_hitter), a(0)) << "without a source it is its own attacker";
  EXPECT_EQ(g.read(c(0), C::state), 40);
  EXPECT_EQ(g.read(players[0], Player::link), 0u);
  EXPECT_EQ(g.read(c(0), C::owner), 0u);
  EXPECT_EQ(absorb(players[0], 0u, 4), 4) << "no link, all of it reaches the player";
}

TEST_F(CompanionTest, AbsorbingTwelveAtTenLeavesTwo) {
  EXPECT_EQ(absorb(players[0], a(2), 12), 2);
  EXPECT_EQ(hp(), 0u);
  EXPECT_EQ(g.read(c(0), C::state), 40);
  EXPECT_EQ(g.read(players[0], Player::link), 0u);
}

// The amount is tested before the link is used, so zero and negative damage return as they came,
// with or without a player, and no hit is recorded.
TEST_F(CompanionTest, NothingOrLessIsReturnedUnchanged) {
  for (int32_t d : {0, -5}) {
    EXPECT_EQ(absorb(players[0], a(2), d), d);
    EXPECT_EQ(absorb(0u, a(2), d), d);
  }
  EXPECT_EQ(absorb(0u, a(2), 9), 9);
  EXPECT_EQ(hp(), 10u);
  EXPECT_TRUE(lines().empty());
}

// Clearing a link goes through the controller's owner word. With that word 0 the player keeps
// pointing at the dead actor, and the call must still end and return the full 6.
TEST_F(CompanionTest, ADeadLinkWithoutAnOwnerWordTakesOnePass) {
  g.write(c(0), C::hit_points, uint16_t{0});
  g.write(c(0), C::owner, 0u);
  EXPECT_EQ(absorb(players[0], a(2), 6), 6);
  EXPECT_EQ(g.read(players[0], Player::link), a(0)) << "nothing to clear it by";
  EXPECT_EQ(log.count("state " + hex(a(0)) + " " + hex(c(0)) + " 40"), 0) << "it was dead already";
}

// An owner counts as gone in state 40 or 45, with flag 0x20, or when the owner word is 0. The
// companion then takes 80 damage with itself as hitter: 100 becomes 20.
TEST_F(CompanionTest, AGoneOwnerCostsEightyAtTheNextGuardStep) {
  struct Case {
    const char* name;
    int8_t state;
    uint32_t flags;
    bool owner;
    bool gone;
  };
  const Case cases[] = {{"state 45", 45, 0, true, true},
                        {"state 40", 40, 0, true, true},
                        {"out of play", 3, 0x20, true, true},
                        {"no owner", 3, 0, false, true},
                        {"in play", 3, 0x40, true, false}};
  const uint32_t pc = players[0] + Actor::controller;
  for (const Case& k : cases) {
    log.clear();
    g.write(c(0), C::state, int8_t{4});
    g.write(c(0), C::hit_points, uint16_t{100});
    g.write(c(0), C::owner, k.owner ? players[0] : 0u);
    g.write(pc, C::state, k.state);
    g.write(pc, C::flags, k.flags);
    // Keeps the guard timer from running out in this step, so no random draw is mixed into the
    // log.
    g.write(c(0), C::alert, 5.0f);
    call_guest(g, sym::companion_update, a(0), c(0));
    EXPECT_EQ(hp(), k.gone ? 20u : 100u) << k.name;
    if (k.gone) {
      EXPECT_EQ(lines().front(), "hit " + hex(a(0)) + " 80 0 80000 0") << k.name;
      EXPECT_EQ(g.read(c(0), C::last_hitter), a(0)) << k.name;
    }
  }
  // Exactly 80 hit points is the boundary: the same penalty now leaves 0 and has to take the death
  // path.
  g.write(c(0), C::hit_points, uint16_t{80});
  g.write(c(0), C::owner, 0u);
  call_guest(g, sym::companion_update, a(0), c(0));
  EXPECT_EQ(hp(), 0u);
  EXPECT_EQ(g.read(c(0), C::state), 40);
}

TEST_F(CompanionTest, TheGuardReRollsItsOffsetWhenItsTimerRunsOut) {
  g.write(c(0), C::alert, 1.5f);
  call_guest(g, sym::companion_update, a(0), c(0));
  EXPECT_EQ(g.read(c(0), C::alert), 0.5f);
  EXPECT_TRUE(lines().empty());
  // The timer stands at 0.5, so this step takes it below zero. The first draw becomes the new
  // timer and the second the offset.
  draws = {3.0f, 7.0f};
  call_guest(g, sym::companion_update, a(0), c(0));
  EXPECT_EQ(g.read(c(0), C::alert), 3.0f);
  EXPECT_EQ(g.read(c(0), C::target_offset[1]), 7.0f);
  EXPECT_EQ(lines().size(), 2u);
}

class RamTest : public CompanionTest {
 protected:
  // The hook takes no touched object as an argument; it reads it from the shared collision result,
  // which must be written before each call.
  void touch(uint32_t record) {
    g.write(game::collision::kHomeResult, game::collision::CollisionResult::object, record);
    call_guest(g, sym::companion_touch_hook, a(0), c(0), guest::unread);
  }
};

// One empty log at the end covers every refusal, since a ram would have logged a hit. The last
// case gives the companion its ordinary type back but no hit points, so health alone stops it.
TEST_F(RamTest, NoRamAgainstTheOwnerASiblingANonActorOrAsType7300) {
  constexpr uint32_t kObject = 0x80390000;
  g.write(kObject, Actor::kind, game::actor::kRecordObject);
  g.write(c(1), C::owner, players[0]);  // a sibling of the same player
  touch(0);
  touch(players[0]);
  touch(a(1));
  touch(kObject);
  g.write(a(0), Actor::type_id, companion::kTypeNeverRams);
  touch(a(2));
  g.write(a(0), Actor::type_id, companion::kType);
  g.write(c(0), C::hit_points, uint16_t{0});
  touch(a(2));
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(hp(), 0u);
}

// The order matters: the companion first pays 5 through the link, 10 to 5, and then strikes. The
// target's record names the player as attacker, while its last hitter is the companion.
TEST_F(RamTest, ARamPaysFiveThenHitsForThePlayer) {
  touch(a(2));
  EXPECT_EQ(hp(), 5u);
  EXPECT_EQ(g.read(c(0), C::last_hitter), a(2)) << "the link's hit comes from the touched actor";
  const V l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "hit " + hex(a(0)) + " 5 0 80000 0");
  EXPECT_EQ(l[1], "hit " + hex(players[0]) + " 5 25.6 80000 0");
  EXPECT_EQ(l[2], "kind_line " + hex(players[0]) + " 1200");
  // Compares only the start of the line, because the third argument is the address of a record
  // that the test does not place.
  EXPECT_EQ(l[3].rfind("hook " + hex(a(2)) + " " + hex(c(2)) + " ", 0), 0u);
  EXPECT_EQ(g.read(c(2), C::last_hitter), a(0));
  // 0x41CCCCCC lies one step below the float nearest to 25.6. The log prints both alike, so only
  // the raw word can tell them apart.
  EXPECT_EQ(hook_record, (std::vector<uint32_t>{players[0], 5u, 0x41CCCCCCu})) << "the push as the game's bits";
}

// Paying 5 out of 3 kills the companion, and the kill clears its owner word. The strike needs that
// owner, so it must be read after the payment.
TEST_F(RamTest, ARamThatKillsTheCompanionHitsNoMore) {
  g.write(c(0), C::hit_points, uint16_t{3});
  touch(a(2));
  EXPECT_EQ(hp(), 0u);
  EXPECT_EQ(g.read(players[0], Player::link), 0u);
  EXPECT_EQ(log.count("kind_line " + hex(players[0]) + " 1200"), 0) << "the owner word went with the link";
}

// The companion survives with 20, so the link is not cleared by a death here but by the destroy
// call itself. Repeating the call, or passing no player, changes nothing and logs nothing.
TEST_F(CompanionTest, DestroyingTheLinkDealsEightyAndClearsIt) {
  g.write(c(0), C::hit_points, uint16_t{100});
  call_guest(g, sym::player_link_destroy, players[0]);
  EXPECT_EQ(hp(), 20u);
  EXPECT_EQ(g.read(players[0], Player::link), 0u);
  EXPECT_EQ(g.read(c(0), C::owner), 0u);
  EXPECT_EQ(g.read(c(0), C::last_hitter), a(0));
  call_guest(g, sym::player_link_destroy, players[0]);
  call_guest(g, sym::player_link_destroy, 0u);
  EXPECT_EQ(hp(), 20u);
  EXPECT_EQ(lines(), V{"hit " + hex(a(0)) + " 80 0 80000 0"});
}

class SteerTest : public CompanionTest {
 protected:
  void SetUp() override {
    CompanionTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(cd::kOrbitRadius, 10.0f);
    d.put(cd::kRaisedHeight, 1.5f);
    d.put(cd::kOrbitRate, 0.25f);
    d.put(cd::kOrbitReach, 20.0f);
    g.write(a(0), Actor::position[1], 5.0f);
    g.write(a(0), Actor::velocity[1], 3.0f);
    g.write(players[0], Actor::floor, kFloor);
    // A value no case produces, so a coordinate that steering leaves alone can be recognised.
    for (uint32_t i = 0; i < 3; i++) g.write(c(0), C::tick_position[i], -99.0f);
    // The game's sine and cosine need their coefficients from the ROM's data.
    fake(sym::sinf, [](guest::Guest& gg) { gg.set_fpr_f32(0, std::sin(gg.fpr_f32(12))); });
    fake(sym::cosf, [](guest::Guest& gg) { gg.set_fpr_f32(0, std::cos(gg.fpr_f32(12))); });
  }
  // Steering works in two areas of its caller's frame, at offsets 0 and 0x88. Zeroing the frame
  // keeps old stack contents out of the result.
  void steer() {
    guest::GuestFrame f(g, 0x100);
    g.fill(f.addr(), 0, 0x100);
    call_guest(g, sym::companion_steer, a(0), c(0), f.addr(), f.addr(0x88));
  }
  float guide(uint32_t i) const { return g.read(c(0), C::tick_position[i]); }
};

// The point is taken at the angle before it advances: at 0, radius 10 gives x = 0 and z = 10. Only
// afterwards does the angle grow to 0.25, the rate times a frame step of 1.
TEST_F(SteerTest, TheGuidePointCirclesThePlayerAtTheCompanionsHeight) {
  steer();
  EXPECT_EQ(guide(0), 0.0f);
  EXPECT_EQ(guide(1), -99.0f) << "the height is the companion's own";
  EXPECT_EQ(guide(2), 10.0f);
  EXPECT_EQ(g.read(c(0), companion::orbit_angle), 0.25f);
  EXPECT_EQ(g.read(a(0), Actor::floor), kFloor);
  EXPECT_EQ(g.read(a(0), Actor::velocity[1]), 3.0f) << "not flying: no climb";
  EXPECT_EQ(lines().front(), "turn " + hex(a(0)) + " 1.25664 0");
}

TEST_F(SteerTest, AFlyingCompanionTiltsAndTurnsAtTheGamesRates) {
  std::vector<uint32_t> rates;
  // Replaces the approach helper with one that records its third slot, the rate, and returns its
  // first float unchanged.
  fake(sym::approach, [&](guest::Guest& f) {
    rates.push_back(f.a2());
    f.set_fpr_f32(0, f.fpr_f32(12));
  });
  fake(sym::actor_turn_toward, [&](guest::Guest& f) { rates.push_back(f.a2()); });
  // Selector 1 is what makes steering treat the companion as flying.
  g.write(c(0), game::actor::behaviour_slots::selector, 1);
  steer();
  // Compared as raw words, since they differ from the nearest floats to these angles only in the
  // last bits.
  EXPECT_EQ(rates, (std::vector<uint32_t>{0x3DB2B8C4u, 0x3E32B8C4u, 0x3FA0D97Du})) << "5, 10 and 72 degrees";
}

// The raised height is the player's 0 plus 2.0 x 1.5 = 3. The vertical velocity of 3 set by the
// fixture is dropped to 0, while the circle itself stays as before.
TEST_F(SteerTest, TheOrbitPointRisesWhileThePlayerStateTestHolds) {
  rec.v0["state_test"] = 1;
  steer();
  EXPECT_EQ(guide(1), 3.0f) << "the player's height times the collision height and its factor";
  EXPECT_EQ(g.read(a(0), Actor::velocity[1]), 0.0f);
  EXPECT_EQ(guide(2), 10.0f);
}

// The companion is at least 40 away from a player at height 0, well past the reach of 10.5. All
// three coordinates are then written, the height included, which the orbit case leaves at -99.
TEST_F(SteerTest, BeyondTheReachTheGuidePointIsThePlayersPosition) {
  tftest::DataImageWriter(g).put(cd::kOrbitReach, 10.5f);
  g.write(players[0], Actor::position[0], 1.0f);
  g.write(a(0), Actor::position[1], 40.0f);
  steer();
  EXPECT_EQ(guide(0), 1.0f);
  EXPECT_EQ(guide(1), 0.0f);
  EXPECT_EQ(guide(2), 0.0f);
}

TEST_F(CompanionTest, FollowingEntersTheProposedActionWithAFreshAnimation) {
  // Replaces the plain recorder: the move has to report a target through its output block for this
  // case.
  rec.record(sym::actor_move, "move", "xxxdd", [](guest::Guest& gg) {
    gg.write_u32(gg.a2() + 0x48, 0x80390000);  // a target actor
  });
  rec.v0["choose"] = 12;
  // Starts at a real state number so that the -1 below proves a reset, which makes the new state
  // start its animation afresh.
  g.write(c(0), C::applied_state, int8_t{3});
  call_guest(g, sym::companion_state_follow, a(0), c(0));
  EXPECT_EQ(g.read(c(0), C::applied_state), -1);
  EXPECT_EQ(lines().back(), "state " + hex(a(0)) + " " + hex(c(0)) + " 12");
  EXPECT_EQ(lines()[0].substr(lines()[0].size() - 4), " 1 1");
}

TEST_F(CompanionTest, InitDrawsOffsetsSpeedAndTurnRate) {
  // Five distinct values reveal the draw order: three offsets, then speed, then turn rate.
  draws = {1, 2, 3, 4, 5};
  g.write(c(0), C::alert, 9.0f);
  call_guest(g, sym::companion_init, guest::unread, c(0));
  EXPECT_EQ(g.read(c(0), C::target_offset[0]), 1.0f);
  EXPECT_EQ(g.read(c(0), C::target_offset[2]), 3.0f);
  EXPECT_EQ(g.read(c(0), C::alert), 0.0f);
  EXPECT_EQ(g.read(c(0), C::anim_speed_factor), 4.0f);
  EXPECT_EQ(g.read(c(0), creature::turn_rate), 5.0f);
}

}  // namespace
