// Creature steering, route markers and the move step.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <tuple>

#include "game/behaviour/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "tests/behaviour/support/creatures.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace cw = game::behaviour::creature;
namespace cd = game::behaviour::creature_data;
namespace slots = game::actor::behaviour_slots;
using game::world::World;

// Held as bits because the expected rate is compared for exact equality, where a decimal literal
// could round to a neighbouring float.
constexpr uint32_t kTurn12Bits = 0x3E567751;  // 12 degrees as the game's float

// The world is built first, then the service fakes, and a report and a home record are placed
// behind the world. Tests put the wanted movement in s->move, call steer(), then read actor and
// controller words back or look at what the fakes recorded.
class SteeringTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    w = behaviourtest::build_creatures(g, 5);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // The report starts at the end of the world and the home record right behind it, so filling
    // the report spills into neither a creature nor the home record.
    report = w.end;
    home = w.end + cw::report::size;
  }
  uint32_t a() const { return w.actors[0]; }
  uint32_t c() const { return w.controller(0); }
  // Zeroing first makes the words not copied here read as 0 instead of keeping what an earlier
  // call left in them.
  void fill_report() {
    g.fill(report, 0, cw::report::size);
    g.write(report, cw::report::target_actor, s->move.target);
    g.write(report, cw::report::target_angle, s->move.angle);
    g.write(report, cw::report::target_dx, s->move.vector[0]);
    g.write(report, cw::report::target_dy, s->move.vector[1]);
    g.write(report, cw::report::target_dz, s->move.vector[2]);
  }
  // The report is rebuilt on each call, so changing s->move is enough to change the input. Actor
  // and controller words are not reset and carry over from one steer to the next.
  void steer() {
    fill_report();
    call_guest(g, sym::creature_steer, a(), c(), report, home);
  }
  // Creature i of the world as route marker number n with radii 10 and 3.
  uint32_t marker(size_t i, int16_t n) {
    // The number and radii go into the descriptor, but the actor address is returned, because that
    // is what s->move.target holds.
    const uint32_t m = w.actors[i], d = w.descriptors[i];
    g.write(d, game::actor::ActorDescriptor::kind, game::actor::kDescKind13);
    g.write(d, cw::marker::number, n);
    g.write(d, cw::marker::notice_radius, 10.0f);
    g.write(d, cw::marker::reach_radius, 3.0f);
    return m;
  }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  uint32_t report = 0, home = 0;
};

// With a vector pointing 100 up, the upward speed is driven from 0.2 past the maximum and held at
// 0.5, while pitch and roll stay 0 for type 1018.
TEST_F(SteeringTest, A1018FlyerNeverTiltsButItsClimbIsDrivenAndClamped) {
  for (uint32_t i = 0; i < 9; i++) g.write_f32(cd::kSteerBlock + 4 * i, 1.0f);
  g.write_f32(cd::kSteerBlock + 4 * 7, 0.5f);   // speed maximum
  g.write_f32(cd::kSteerBlock + 4 * 8, -0.5f);  // speed minimum
  g.write(c(), slots::selector, 1);
  g.write(a(), Actor::type_id, 1018);
  g.write(a(), Actor::velocity[1], 0.2f);
  s->move.angle = 0.5f;
  s->move.vector = {0.0f, 100.0f, 0.0f};
  g.write(home, game::actor::HomeDelta::moved_length, 5.0f);
  steer();
  EXPECT_EQ(g.read(c(), cw::pitch), 0.0f);
  EXPECT_EQ(g.read(c(), cw::roll), 0.0f);
  EXPECT_EQ(g.read(a(), Actor::velocity[1]), 0.5f);
  // Of the inputs written here only the type changes, so the tilt that now appears shows that the
  // zeros above belong to type 1018. The speed is still the 0.5 left by the first steer.
  g.write(a(), Actor::type_id, 1001);
  steer();
  EXPECT_GT(g.read(c(), cw::pitch), 0.0f);  // positive sign: climbing pitches up
  EXPECT_GT(g.read(c(), cw::roll), 0.0f);
}

TEST_F(SteeringTest, AFlyingCreatureTiltsAtFiveAndTenDegrees) {
  std::vector<uint32_t> rates;
  // The fake records the raw third argument and copies float register 12 to register 0, so the
  // value handed in comes back unchanged and only the rates matter.
  fake(sym::approach, [&](guest::Guest& f) {
    rates.push_back(f.a2());
    f.set_fpr_f32(0, f.fpr_f32(12));
  });
  g.write(c(), slots::selector, 1);
  steer();
  // Comparing the whole list also checks that there are exactly two calls and their order. The
  // second rate has the same mantissa with an exponent one higher, so it is exactly twice the
  // first.
  EXPECT_EQ(rates, (std::vector<uint32_t>{0x3DB2B8C4u, 0x3E32B8C4u})) << "pitch, then roll, as the game's bits";
}

// The same upward speed that pitches creature_steer positive must give a negative pitch in both
// air routines, which still turn at the 12 degree rate.
TEST_F(SteeringTest, TheAirVariantsPitchTheOtherWay) {
  for (uint32_t block : {cd::kSteerAirBlock, cd::kFollowerAirBlock}) {
    // Both blocks get -1 at indices 2, 5 and 8 and 1 elsewhere, so either routine runs with the
    // same tuning.
    for (uint32_t i = 0; i < 9; i++) g.write_f32(block + 4 * i, i == 2 || i == 5 || i == 8 ? -1.0f : 1.0f);
  }
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::creature_steer_air, sym::follower_steer_air}) {
    g.write(c(), slots::selector, 1);
    // Pitch and speed are put back before each routine, since the first one's results would
    // otherwise be the second one's input.
    g.write(c(), cw::pitch, 0.0f);
    g.write(a(), Actor::velocity[1], 0.5f);
    fill_report();
    call_guest(g, routine, a(), c(), report, home);
    EXPECT_LT(g.read(c(), cw::pitch), 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(s->turns.back()[0]), kTurn12Bits);
  }
}

TEST_F(SteeringTest, TurnRatesByBehaviourAndType) {
  struct Case {
    uint8_t behaviour;
    uint16_t type;
    float rate;
  };
  // Behaviours 11 and 12 decide before the type does: 1018 turns at 0.04 under behaviour 11 but at
  // 0.08 under behaviour 3. Type 1001 under behaviour 3 gets the 12 degree rate.
  const Case cases[] = {
      {11, 1018, 0.04f}, {12, 1001, 0.04f}, {3, 1018, 0.08f}, {3, 1001, std::bit_cast<float>(kTurn12Bits)}};
  for (const Case& k : cases) {
    g.write(c(), slots::ids[0], k.behaviour);
    g.write(a(), Actor::type_id, k.type);
    steer();
    EXPECT_EQ(s->turns.back()[0], k.rate) << int(k.behaviour) << " " << k.type;
  }
}

// The watch flag is cleared at a squared distance of 4199.9 and kept at exactly 4200, so the limit
// itself does not count as reached.
TEST_F(SteeringTest, TheWatchedPointCountsAsReachedBelow4200) {
  // z with 64 x 64 + z x z exactly the squared distance wanted.
  auto sum = [](float z) { return 4096.0f + z * z; };
  auto root = [&](float d2) {
    // The square root is rounded, so z is stepped up until the sum is not below d2, then down
    // until it is not above. For 4200, z is about 10.198. One float step there moves z * z by
    // about 0.00002, far less than the float spacing near 4200, so an exact hit exists. d2 must be
    // at least 4096, or the root is NaN and both loops end at once.
    float z = std::sqrt(d2 - 4096.0f);
    while (sum(z) < d2) z = std::nextafter(z, 1e9f);
    while (sum(z) > d2) z = std::nextafter(z, 0.0f);
    return z;
  };
  const float cases[][2] = {{4199.9f, 0}, {4200.0f, 1}};
  for (const auto& k : cases) {
    // Without an exact sum the case would test a point beside the limit and prove nothing about
    // the limit itself.
    ASSERT_EQ(sum(root(k[0])), k[0]);
    g.write(c(), cw::reaction_flags, cw::kReactionWatch);
    g.write(c(), cw::watch_point[0], 64.0f);
    g.write(c(), cw::watch_point[2], root(k[0]));
    g.write(a(), Actor::position[0], 0.0f);
    steer();
    EXPECT_EQ(g.read(c(), cw::reaction_flags) & cw::kReactionWatch ? 1 : 0, static_cast<int>(k[1])) << k[0];
  }
}

// The numbers run downwards. Reaching 5 at distance 1.41, inside the reach radius of 3, makes 3
// the next marker although 7 also exists, and it frees the route handle and zeroes it.
TEST_F(SteeringTest, ReachingMarkersAdvancesTheNumbers) {
  const uint32_t m5 = marker(1, 5), m7 = marker(3, 7);
  marker(2, 3);
  for (uint32_t i = 0; i < 3; i++) g.write(World::base, World::kind13_actors[i], w.actors[1 + i]);
  g.write(c(), cw::marker_last, 255);
  g.write(c(), C::route_handle, 0x80300000);
  s->move.target = m5;
  s->move.vector = {1.0f, 0.0f, 1.0f};
  steer();
  EXPECT_EQ(g.read(c(), cw::marker_last), 5);
  EXPECT_EQ(g.read(c(), cw::marker_next), 3);
  EXPECT_TRUE(g.read(c(), C::flags) & 0x40000000u);
  EXPECT_EQ(g.read(c(), C::route_handle), 0u);
  EXPECT_EQ(s->freed, std::vector<uint32_t>{0x80300000});
  // Marker 7 is just as near, but its number is above the last one reached, so neither number
  // moves and no state is requested.
  s->move.target = m7;
  steer();
  EXPECT_EQ(g.read(c(), cw::marker_last), 5);
  EXPECT_EQ(g.read(c(), cw::marker_next), 3);
  EXPECT_TRUE(s->states.empty());
  // A sweeper ignores markers.
  g.write(c(), slots::ids[0], 12);
  s->move.target = m5;
  // Last is put back to 255 because it already reads 5, which would look the same whether or not
  // the sweeper took the marker.
  g.write(c(), cw::marker_last, 255);
  steer();
  EXPECT_EQ(g.read(c(), cw::marker_last), 255);
}

// Marker 0 is the final one: reaching it requests state 45. Type 1003 instead gets state 29 from
// inside the notice radius.
TEST_F(SteeringTest, TheFinalMarkerEndsTheRouteAndIsCalledOutOnce) {
  const uint32_t m0 = marker(1, 0);
  s->move.target = m0;
  s->move.vector = {1.0f, 0.0f, 1.0f};
  steer();
  EXPECT_EQ(s->states, std::vector<int32_t>{45});
  s->states.clear();
  g.write(a(), Actor::type_id, 1003);
  // The vectors are 8.49 and 20 long, so each round enters the notice radius of 10 and leaves it
  // again. State 29 is requested on both entries, but the notice is given only on the first.
  for (int i = 0; i < 2; i++) {
    s->move.vector = {6.0f, 0.0f, 6.0f};  // inside the notice radius only
    steer();
    s->move.vector = {20.0f, 0.0f, 0.0f};
    steer();
  }
  EXPECT_EQ(s->notices, 1);
  EXPECT_EQ(s->states, (std::vector<int32_t>{29, 29}));
  s->states.clear();
  // The same distance requests no state once the selector is 1.
  g.write(c(), slots::selector, 1);
  s->move.vector = {6.0f, 0.0f, 6.0f};
  steer();
  EXPECT_TRUE(s->states.empty());
}

// Runs the whole move update instead of the steering routine alone, so no report is passed and the
// fakes supply the movement, the proposals and the aim result.
class MoveStepTest : public SteeringTest {
 protected:
  // Clearing the list first limits it to what one update requests, and state 4 is written again so
  // that an earlier step cannot change the start.
  void step() {
    s->states.clear();
    g.write(c(), C::state, 4);
    call_guest(g, sym::creature_move_update, a(), c());
  }
};

TEST_F(MoveStepTest, ProposalsOf18And15) {
  s->move.goal = w.actors[1];
  struct Case {
    const char* name;
    uint8_t behaviour;
    uint16_t type;
    uint32_t flags, word114, aim;
    int32_t proposal;
    std::vector<int32_t> states;
    int32_t next, after;
  };
  // An aim of 0 means aimed and 1 means not. For type 1017, proposal 18 becomes a chain: 51 now,
  // then 50, then 18. With the 0x4 flag the chain starts at 50, and with the +0x114 word set it
  // goes straight to 18.
  const Case cases[] = {
      {"18 dropped for a sweeper", 12, 1001, 0, 0, 0, 18, {4}, -1, -1},
      {"18 for 1017 with 0x4", 3, 1017, cw::kReactionNo43, 0, 0, 18, {4, 50}, 18, -1},
      {"18 for 1017 with +0x114", 3, 1017, 0, 1, 0, 18, {4, 18}, -1, -1},
      {"18 for 1017 through 51", 3, 1017, 0, 0, 0, 18, {4, 51}, 50, 18},
      {"18 otherwise", 3, 1001, 0, 0, 0, 18, {4, 18}, -1, -1},
      {"19", 3, 1001, 0, 0, 0, 19, {4, 19}, -1, -1},
      {"15 for 11 when aimed", 11, 1001, 0, 0, 0, 15, {4, 15}, -1, -1},
      {"no 15 for 12 when not", 12, 1001, 0, 0, 1, 15, {4}, -1, -1},
      {"15 for others regardless", 3, 1001, 0, 0, 1, 15, {4, 15}, -1, -1},
      {"others nothing", 3, 1001, 0, 0, 0, 7, {4}, -1, -1},
  };
  // Full hit points keep the sweeper rows clear of the retreat, which would add state 16 to their
  // lists.
  g.write(c(), C::max_hit_points, 100);
  g.write(c(), C::hit_points, 100);
  for (const Case& k : cases) {
    g.write(c(), slots::ids[0], k.behaviour);
    g.write(a(), Actor::type_id, k.type);
    g.write(c(), cw::reaction_flags, k.flags);
    g.write(c(), C::part_override, k.word114);
    // Both queue words go back to -1, or the 50 and 18 queued by one row would show up in the
    // next.
    g.write(c(), cw::queued_next, -1);
    g.write(c(), cw::queued_after, -1);
    s->aim = k.aim;
    s->proposals = {k.proposal};
    step();
    EXPECT_EQ(s->states, k.states) << k.name;
    EXPECT_EQ(g.read(c(), cw::queued_next), k.next) << k.name;
    EXPECT_EQ(g.read(c(), cw::queued_after), k.after) << k.name;
  }
}

// Landing needs an animation inside the range and a countdown that has run out: 2109 and 2115 lie
// just outside, 2110 fails on its 0.001, and 2114 lands.
TEST_F(MoveStepTest, TheLandingOf1003AndThePathStep) {
  cd::kLandingLift.set(g, 2.0f);
  cd::kLandedTarget.set(g, 5.0f);
  cd::kPathReach.set(g, 10.0f);
  s->floor_height = 1.0f;
  g.write(a(), Actor::type_id, 1003);
  g.write(c(), slots::selector, 1);
  g.write(c(), C::hit_points, 10);
  g.write(c(), C::max_hit_points, 10);
  struct Case {
    int16_t anim;
    float countdown;
    bool lands;
  };
  const Case cases[] = {{2109, 0.0f, false}, {2115, 0.0f, false}, {2110, 0.001f, false}, {2114, 0.0f, true}};
  for (const Case& k : cases) {
    g.write(c(), cw::reaction_flags, 0);
    g.write(c(), C::anim_id, k.anim);
    g.write(c(), C::countdown, k.countdown);
    step();
    EXPECT_EQ((g.read(c(), cw::reaction_flags) & cw::kReactionLanded) != 0, k.lands) << k.anim;
  }
  // The floor height of 1 plus the lift of 2 gives 3, written to both the position and the tick
  // position.
  EXPECT_EQ(g.read(a(), Actor::position[1]), 3.0f);
  EXPECT_EQ(g.read(c(), C::tick_position[1]), 3.0f);

  // A path step needs code 3 and a distance no greater than the reach of 10: 10.0 still steps,
  // 10.5 does not, and code 2 does not even at 1.0.
  const std::tuple<int32_t, float, size_t> paths[] = {{3, 10.0f, 1}, {3, 10.5f, 0}, {2, 1.0f, 0}};
  for (const auto& [code, distance, steps] : paths) {
    s->path_steps.clear();
    s->move.code = code;
    s->move.distance = distance;
    step();
    EXPECT_EQ(s->path_steps.size(), steps) << code << " " << distance;
  }
}

// Half of 100 hit points is 50, and the limit is inclusive: 51 requests only state 4, while 50
// adds state 16.
TEST_F(MoveStepTest, ASweeperRetreatsAtTheFraction) {
  cw::sweep::retreat_fraction.set(g, 0.5f);
  g.write(c(), slots::ids[0], 12);
  g.write(c(), C::max_hit_points, 100);
  g.write(c(), cw::turn_offset, 1.0f);
  g.write(c(), C::hit_points, 51);
  step();
  EXPECT_EQ(s->states, std::vector<int32_t>{4});
  EXPECT_EQ(g.read(c(), cw::turn_offset), 0.0f);
  g.write(c(), C::hit_points, 50);
  step();
  EXPECT_EQ(s->states, (std::vector<int32_t>{4, 16}));
}

// Without a goal the pursuit evades and the chase does not, so one evade is counted after both
// calls.
TEST_F(MoveStepTest, OnlyThePursuitFallsBackToEvading) {
  call_guest(g, sym::flyer_pursue_update, a(), c());
  call_guest(g, sym::flyer_chase_update, a(), c());
  EXPECT_EQ(s->evades, 1);
  s->move.goal = w.actors[1];
  // Proposals are used one per update: 0 makes the pursuit evade again, and 33 is requested as a
  // state without an evade.
  s->proposals = {0, 33};
  call_guest(g, sym::flyer_pursue_update, a(), c());
  EXPECT_EQ(s->evades, 2);
  call_guest(g, sym::flyer_pursue_update, a(), c());
  EXPECT_EQ(s->evades, 2);
  EXPECT_EQ(s->states, std::vector<int32_t>{33});
}

}  // namespace
