// The flying creatures' callbacks. The state change, the goal update (it
// fills the target block from the fixture's values), the home delta, the
// turn, the medium query and the random draws are fakes; approach and
// accelerate_clamped are the real ones.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

constexpr uint32_t kGoals = 0x80310000;
constexpr uint32_t kMove = 0x80310200;

std::string num(float v) { return std::to_string(v); }

// Tests reach the flyer code in two ways. steer() calls flyer_steer on blocks written at kGoals
// and kMove; run() calls a callback by address with just the actor and controller, and the fakes
// below supply its values. Both draw on the same fields, so a test sets angle, rise or moved first
// and then calls.
class FlyerTest : public actortest::ActorTest {
 protected:
  // Loops call this again to give each case new actors and an empty log. It does not reset the
  // plain fields at the end of the class (angle, rise, moved, my_medium), which keep what the
  // previous case left.
  void SetUp() override {
    ActorTest::SetUp();
    log.clear();
    actortest::write_angle_data(g);
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    build({kDescCreature, kDescCreature});
    a = actor(0);
    c = controller(0);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.fill(kGoals, 0, 2 * ActorGoal::size);
    g.write(c, creature::mode, int8_t{1});
    g.write(c, C::hit_points, uint16_t{10});
    g.write(c, C::state, int8_t{3});
    fake(sym::actor_set_state, [this](guest::Guest& g) {
      log.note("state " + std::to_string(static_cast<int32_t>(g.a2())));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    // a2 points at a pair of goal records and the values go into the second, the same place
    // steer() fills. The fields are read when the fake runs, so a test may change them after
    // SetUp.
    fake(sym::actor_move, [this](guest::Guest& g) {
      const uint32_t t = g.a2() + ActorGoal::size;
      g.write(t, ActorGoal::angle, angle);
      g.write(t, ActorGoal::offset[1], rise);
      g.write(t, ActorGoal::distance, distance);
      g.write(t, ActorGoal::distance_flat, flat);
    });
    fake(sym::actor_home_delta, [this](guest::Guest& g) { g.write(g.a2(), HomeDelta::moved_length, moved); });
    fake(sym::actor_turn_toward, [this](guest::Guest& g) {
      log.note("turn " + num(std::bit_cast<float>(g.a2())) + " " + num(std::bit_cast<float>(g.a3())));
    });
    // Other controllers report 0, so my_medium = 1 puts the creature and its target in different
    // media.
    fake(sym::actor_user_byte3_get, [this](guest::Unread, uint32_t controller) -> int32_t {
      return controller == c ? static_cast<int32_t>(my_medium) : 0;
    });
    // The midpoint stands in for the draw and keeps results exact: bounds of 10 and 20 give 15.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand_lerp " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)));
      g.set_fpr_f32(0, (g.fpr_f32(12) + g.fpr_f32(14)) * 0.5f);
    });
  }
  void steer() {
    g.write(kMove, HomeDelta::moved_length, moved);
    const uint32_t t = kGoals + ActorGoal::size;
    g.write(t, ActorGoal::angle, angle);
    g.write(t, ActorGoal::offset[1], rise);
    call_guest(g, sym::flyer_steer, a, c, kGoals, kMove);
  }
  void run(uint32_t addr) { call_guest(g, addr, a, c); }
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  uint32_t a = 0, c = 0;
  float angle = 0.5f, rise = 0.0f, distance = 100.0f, flat = 100.0f, moved = 0.0f;
  uint32_t my_medium = 0;
};

// The bits are 12 degrees in radians, about 0.20944.
const std::string kTurn12 = "turn " + num(std::bit_cast<float>(0x3E567751u));

// The rise of 50 and moved length of 10 would give a climb something to do, yet in mode 0 pitch,
// bank and vertical velocity must stay as written. The single log line shows that the turn still
// happens.
TEST_F(FlyerTest, OutsideTheAirOnlyTurns) {
  g.write(c, creature::mode, int8_t{0});
  g.write(c, reaction::pitch, 0.3f);
  g.write(c, reaction::bank, -0.3f);
  g.write(a, Actor::velocity[1], 2.0f);
  rise = 50.0f;
  moved = 10.0f;
  steer();
  EXPECT_EQ(g.read(c, reaction::pitch), 0.3f);
  EXPECT_EQ(g.read(c, reaction::bank), -0.3f);
  EXPECT_EQ(g.read(a, Actor::velocity[1]), 2.0f);
  EXPECT_EQ(log.lines(), Strings{kTurn12 + " " + num(0.5f)});
}

// The climb speed is the rise times a scale of 1, cut to [-2, 4]: 100 gives 4, -100 gives -2 and 3
// stays 3.
TEST_F(FlyerTest, PitchBankAndClimbInTheAir) {
  auto constants = [this] {
    flyer_data::kPitchScale.set(g, 1.0f);
    flyer_data::kPitchLow.set(g, -1.0f);
    flyer_data::kPitchHigh.set(g, 1.0f);
    flyer_data::kBankScale.set(g, 1.0f);
    flyer_data::kBankLow.set(g, -1.0f);
    flyer_data::kBankHigh.set(g, 1.0f);
    flyer_data::kClimbScale.set(g, 1.0f);
    flyer_data::kClimbLow.set(g, -2.0f);
    flyer_data::kClimbHigh.set(g, 4.0f);
  };
  struct Case {
    float rise, vy;
  };
  // The limit is 10 from the distance moved: cut to the bounds in the same frame.
  const Case cases[] = {{100.0f, 4.0f}, {-100.0f, -2.0f}, {3.0f, 3.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rise);
    SetUp();
    constants();
    g.write(a, Actor::velocity[1], 0.0f);
    rise = k.rise;
    moved = 10.0f;
    steer();
    EXPECT_EQ(g.read(a, Actor::velocity[1]), k.vy);
  }
  // rise is still 3 and moved still 10 from the last case. An angle of 5 lies past kBankHigh, so
  // the bank heads for 1, but one frame takes it only 10 degrees, about 0.17453.
  SetUp();
  constants();
  g.write(a, Actor::velocity[1], -0.5f);
  angle = 5.0f;
  steer();
  EXPECT_EQ(g.read(c, reaction::pitch), std::bit_cast<float>(0x3DB2B8C4u));  // 5 degrees toward 0.5
  EXPECT_EQ(g.read(c, reaction::bank), std::bit_cast<float>(0x3E32B8C4u));   // 10 degrees toward 1
}

// Four conditions must hold together: goal kind 1, a target, a timer above kRetargetWait and
// differing media. Each row after the first breaks one of them. A timer of 10 drops to 2, while
// one of exactly 4 stays, so the comparison with the wait is strict.
TEST_F(FlyerTest, RetargetTimerOnlyShortened) {
  struct Case {
    const char* name;
    int32_t mode;
    bool target;
    float timer;
    uint32_t medium;
    float after;
  };
  const Case cases[] = {
      {"all hold", 1, true, 10.0f, 1, 2.0f},     {"mode 0", 0, true, 10.0f, 1, 10.0f},
      {"no target", 1, false, 10.0f, 1, 10.0f},  {"timer at E", 1, true, 4.0f, 1, 4.0f},
      {"same medium", 1, true, 10.0f, 0, 10.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    flyer_data::kRetargetWait.set(g, 4.0f);
    g.write(kGoals + ActorGoal::size, ActorGoal::kind, k.mode);
    g.write(kGoals + ActorGoal::size, ActorGoal::target, k.target ? actor(1) : 0u);
    g.write(c, reaction::retarget_timer, k.timer);
    my_medium = k.medium;
    steer();
    EXPECT_EQ(g.read(c, reaction::retarget_timer), k.after);
  }
}

// The gate is the reverse of steering's: mode 1 leaves both angles alone, and mode 0 moves each
// toward zero by 0.125, whatever its sign.
TEST_F(FlyerTest, LevelsOutOutsideTheAir) {
  flyer_data::kLevelRate.set(g, 0.125f);
  g.write(c, reaction::pitch, 0.5f);
  g.write(c, reaction::bank, -0.5f);
  run(sym::func_00248B54);
  EXPECT_EQ(g.read(c, reaction::pitch), 0.5f);
  g.write(c, creature::mode, int8_t{0});
  run(sym::func_00248B54);
  EXPECT_EQ(g.read(c, reaction::pitch), 0.375f);
  EXPECT_EQ(g.read(c, reaction::bank), -0.375f);
}

// A chase ends at a distance of 10 or less, or after more than 50 in the state. A dive ends below
// 10, but only once its time has passed 5, or after more than 50 at any distance. The rows sit on
// the bounds to pin down which comparisons are strict.
TEST_F(FlyerTest, ChaseAndDiveLeaveByTheirRules) {
  struct Case {
    const char* name;
    uint32_t addr;
    float distance, time;
    bool leaves;
  };
  const Case cases[] = {
      {"chase at the distance", sym::func_00248D30, 10.0f, 0.0f, true},
      {"chase far", sym::func_00248D30, 10.5f, 50.0f, false},
      {"chase far and late", sym::func_00248D30, 10.5f, 50.5f, true},
      {"dive near but early", sym::func_00249600, 9.0f, 5.0f, false},
      {"dive near", sym::func_00249600, 9.0f, 5.5f, true},
      {"dive at the distance", sym::func_00249600, 10.0f, 49.0f, false},
      {"dive far and late", sym::func_00249600, 10.0f, 50.5f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    flyer_data::kChaseNear.set(g, 10.0f);
    flyer_data::kChaseLate.set(g, 50.0f);
    flyer_data::kDiveAfter.set(g, 5.0f);
    flyer_data::kDiveNear.set(g, 10.0f);
    flyer_data::kDiveLate.set(g, 50.0f);
    distance = flat = k.distance;
    g.write(c, C::state_time, k.time);
    run(k.addr);
    EXPECT_EQ(lines("state"), k.leaves ? Strings{"state 4"} : Strings{});
    EXPECT_EQ(lines("turn").size(), 1u);
  }
}

// A distance of 0 and a state time of 1000 would end a chase or a dive, but not a hover. The x and
// z offsets are cleared while y keeps its 3.
TEST_F(FlyerTest, HoverStaysAndStopsWandering) {
  flyer_data::kHoverHigh.set(g, 100.0f);
  flyer_data::kHoverLow.set(g, -100.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 3.0f);
  g.write(c, C::state_time, 1000.0f);
  distance = flat = 0.0f;
  run(sym::func_00249904);
  EXPECT_TRUE(lines("state").empty());
  EXPECT_EQ(g.read(c, C::target_offset[0]), 0.0f);
  EXPECT_EQ(g.read(c, C::target_offset[1]), 3.0f);
  EXPECT_EQ(g.read(c, C::target_offset[2]), 0.0f);
}

TEST_F(FlyerTest, SizePulseFromTheRestScale) {
  flyer_data::kPulseRate.set(g, 0.0f);  // cos 0 = 1
  flyer_data::kPulse[0].set(g, 2.0f);
  flyer_data::kPulse[1].set(g, 0.5f);
  flyer_data::kPulse[2].set(g, 1.0f);
  flyer_data::kPulse[3].set(g, 1.0f);
  flyer_data::kPulse[4].set(g, 0.5f);
  g.write(c, reaction::wander_timer, 100.0f);
  g.write(c, reaction::rest_scale, 1.0f);  // s = (1 + 1) x 0.5 x (2 - 1) + 1 = 2
  g.write(c, C::state, int8_t{25});
  for (uint32_t i = 0; i < 3; i++) g.write(a, Actor::scale[i], 3.0f);
  run(sym::func_00248DE8);  // toward 4, 8, 8 at 0.5
  EXPECT_EQ(g.read(a, Actor::scale[0]), 3.5f);
  EXPECT_EQ(g.read(a, Actor::scale[1]), 3.5f);
  // A step of 100 instead of 0.5 lets each axis arrive in one call, which exposes the goals
  // themselves: 4 on x, 8 on y and z.
  flyer_data::kPulse[4].set(g, 100.0f);
  run(sym::func_00248DE8);
  EXPECT_EQ(g.read(a, Actor::scale[0]), 4.0f);
  EXPECT_EQ(g.read(a, Actor::scale[1]), 8.0f);
  EXPECT_EQ(g.read(a, Actor::scale[2]), 8.0f);
  // Outside state 25 the pulse stops and each axis steps by 1 toward the rest scale of 1, so 4
  // becomes 3 and 8 becomes 7.
  flyer_data::kScaleRate.set(g, 1.0f);
  g.write(c, C::state, int8_t{3});
  run(sym::func_00248DE8);  // back toward the rest scale
  EXPECT_EQ(g.read(a, Actor::scale[0]), 3.0f);
  EXPECT_EQ(g.read(a, Actor::scale[1]), 7.0f);
}

// The timer's new length is drawn first, then one offset per axis. The midpoints are 15 for the
// timer and 2 for each offset.
TEST_F(FlyerTest, WanderTimerOfZeroDrawsAtOnce) {
  flyer_data::kWanderTimerLow.set(g, 10.0f);
  flyer_data::kWanderTimerHigh.set(g, 20.0f);
  flyer_data::kWanderLow.set(g, -4.0f);
  flyer_data::kWanderHigh.set(g, 8.0f);
  g.write(c, reaction::wander_timer, 0.0f);
  run(sym::func_00248DE8);
  const std::string w = "rand_lerp " + num(-4.0f) + " " + num(8.0f);
  EXPECT_EQ(lines("rand_lerp"), (Strings{"rand_lerp " + num(10.0f) + " " + num(20.0f), w, w, w}));
  EXPECT_EQ(g.read(c, reaction::wander_timer), 15.0f);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, C::target_offset[i]), 2.0f);
  // The timer now holds 15, so this run draws nothing and the count stays at 4.
  run(sym::func_00248DE8);
  EXPECT_EQ(lines("rand_lerp").size(), 4u);
}

// Entry zeroes the wander timer, so the next run of func_00248DE8 draws at once, and saves the x
// scale as the rest scale that the pulse works from.
TEST_F(FlyerTest, OnEnterCallbacks) {
  flyer_data::kEnterTime.set(g, 6.0f);
  flyer_data::kEnterTurn.set(g, 0.75f);
  g.write(a, Actor::scale[0], 1.25f);
  g.write(c, reaction::wander_timer, 9.0f);
  run(sym::func_0024958C);
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::func_002494CC);
  EXPECT_EQ(g.read(c, C::state_time), 3.0f);
  EXPECT_EQ(g.read(c, reaction::turn_rate), 0.75f);
  EXPECT_EQ(g.read(c, reaction::wander_timer), 0.0f);
  EXPECT_EQ(g.read(c, reaction::rest_scale), 1.25f);
  run(sym::func_00248AD8);
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::actor_air_after_move);
}

// The sizes go into the descriptor, not the actor, so a second actor sharing that descriptor sees
// them too.
TEST_F(FlyerTest, SharedDescriptorWrite) {
  flyer_data::kFleeSize.set(g, 33.0f);
  const uint32_t desc = g.read(a, Actor::descriptor);
  g.write(actor(1), Actor::descriptor, desc);
  // A bit set beforehand shows that the callback adds 0x8 and keeps the rest: 1 | 8 = 9.
  g.write(c, reaction::behaviour_flags, 1u);
  run(sym::func_002481BC);
  EXPECT_EQ(g.read(c, reaction::behaviour_flags), 9u);
  const uint32_t seen = g.read(actor(1), Actor::descriptor);
  EXPECT_EQ(g.read(seen, ActorDescriptor::size_24), 33.0f);
  EXPECT_EQ(g.read(seen, ActorDescriptor::size_28), 33.0f);
}

}  // namespace
