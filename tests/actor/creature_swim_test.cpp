// The swimming steps. The goal records, the turn, the floor and water
// queries, the state machine, the random draws, the trigonometry and the
// clamped acceleration are fakes at their guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "game/actor/creature.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/kernel/frame_step.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using namespace swim_data;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

std::string num(float v) { return std::to_string(v); }
float as_f(uint32_t r) { return std::bit_cast<float>(r); }

// The swimming steps run against scripted neighbours: a test sets members such as hunt_kind, floor
// or draws, which the fakes read when called, then calls run() and checks both the noted calls and
// the guest fields. The second actor serves as prey or as owner, depending on the goal kind.
class SwimTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature, kDescCreature});
    a = actor(0);
    c = controller(0);
    prey = actor(1);
    desc = w.descriptors[0];
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // Notes whether root motion was already set when the state was requested, so a test can check
    // the order of those two writes. The new state is stored, but none of its entry work runs.
    fake(sym::actor_set_state, [this](guest::Guest& g) {
      log.note("state " + std::to_string(static_cast<int32_t>(g.a2())) +
               ((g.read(g.a0(), Actor::flags) & kActorRootMotion) ? " root" : ""));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    // Fills the second goal record, one ActorGoal::size past the array in a2, and leaves the first
    // alone. The logged pair is a3 and the fifth argument, which comes from the stack.
    fake(sym::actor_goals_update, [this](guest::Guest& g) {
      log.note("goals " + std::to_string(g.a3()) + " " + std::to_string(g.stack_arg(4)));
      const uint32_t h = g.a2() + ActorGoal::size;
      g.write(h, ActorGoal::kind, hunt_kind);
      g.write(h, ActorGoal::target, hunt_target);
      g.write(h, ActorGoal::angle, hunt_angle);
      g.write(h, ActorGoal::distance, hunt_distance);
      g.write(h, ActorGoal::offset[1], hunt_offset_y);
    });
    fake(sym::actor_home_delta, [this](guest::Guest& g) { g.write(g.a2(), HomeDelta::moved_length, moved); });
    // Both floats arrive as raw bits in integer registers, hence as_f instead of an FPR read.
    fake(sym::actor_turn_toward,
         [this](guest::Guest& g) { log.note("turn " + num(as_f(g.a2())) + " " + num(as_f(g.a3()))); });
    fake(sym::actor_floor_height, [this](guest::Guest& g) {
      EXPECT_EQ(g.a1(), 0u);
      g.set_fpr_f32(0, floor);
    });
    fake(sym::actor_floor_liquid_level, [this](guest::Guest& g) { g.set_fpr_f32(0, water); });
    fake(sym::cosf, [](guest::Guest& g) { g.set_fpr_f32(0, static_cast<float>(std::cos(g.fpr_f32(12)))); });
    fake(sym::sinf, [](guest::Guest& g) { g.set_fpr_f32(0, static_cast<float>(std::sin(g.fpr_f32(12)))); });
    // Returns current speed plus requested change with no limit, although the real routine clamps.
    // A bounded result in a test therefore comes from the swimming step's own climb limits.
    fake(sym::accelerate_clamped, [this](guest::Guest& g) {
      log.note("accelerate " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)) + " " + num(as_f(g.a2())));
      g.set_fpr_f32(0, g.fpr_f32(12) + g.fpr_f32(14));
    });
    // Hands out the queued draws in call order and ignores the range, which is just logged. An
    // empty queue yields 0.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)));
      g.set_fpr_f32(0, draws.empty() ? 0.0f : draws.front());
      if (!draws.empty()) draws.pop_front();
    });
    kStrokeApproach.set(g, 1000.0f);  // the speeds land on their targets
    kCruiseClimbMax.set(g, 100.0f);
    kCruiseClimbMin.set(g, -100.0f);
    // State time has to exceed this before a cruise may attack: 3.0 passes in the tests below,
    // exactly 2.0 does not.
    kCruiseGuard.set(g, 2.0f);
    // Floor and surface lie far from the default depths, so neither limits a test that doesn't set
    // them.
    floor = -50.0f;
    water = 50.0f;
  }
  // Clears the log first, so expectations cover this one call and not earlier runs in the same
  // test.
  void run(uint32_t routine) {
    log.clear();
    call_guest(g, routine, a, c);
  }
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  // Sets the third behaviour slot, the one these steps choose their attack and transitions by.
  void behaviour(uint8_t b) { g.write(desc, creature_desc::behaviour_ids[2], b); }

  uint32_t a = 0, c = 0, prey = 0, desc = 0;
  int32_t hunt_kind = kGoalHome;
  uint32_t hunt_target = 0;
  float hunt_angle = 0.0f, hunt_distance = 100.0f, hunt_offset_y = 0.0f, moved = 0.0f;
  float floor = 0.0f, water = 0.0f;
  std::deque<float> draws;
};

TEST_F(SwimTest, StrokeTargetsByHuntKind) {
  kOwnerSpeed.set(g, 1.5f);
  kOwnerTurn.set(g, 0.5f);
  kPreySpeed.set(g, 2.5f);
  kPreyTurn.set(g, 0.75f);
  kStrokeFrequency.set(g, 0.5f);
  kStrokeOffset.set(g, 1.0f);
  kStrokeAmplitude.set(g, 0.25f);
  kTurnStrokeBase.set(g, 0.1f);
  kTurnStrokeAmplitude.set(g, 0.2f);
  const float t = 1.0f;
  // With t = 1 the speed wave is (1 + cos 0.5) * 0.25 + 1, about 1.469. The turn wave is (1 + cos
  // 0.2) * 0.2 + 0.1, about 0.496; its 0.1 serves both as base and, doubled, as the angle per unit
  // of time.
  const float stroke_s = (1.0f + static_cast<float>(std::cos(0.5))) * 0.25f + 1.0f;
  const float stroke_r = (1.0f + static_cast<float>(std::cos(2.0f * 0.1f * t))) * 0.2f + 0.1f;
  struct Case {
    const char* name;
    int32_t kind;
    int8_t owner_state;
    float speed, turn;
  };
  const Case cases[] = {
      {"owner biting", kGoalOwner, 7, 1.5f, 0.5f},
      {"owner doing something else", kGoalOwner, 4, stroke_s, stroke_r},
      {"no prey", kGoalHome, 7, stroke_s, stroke_r},
      {"a real target", kGoalTarget, 7, 2.5f, 0.75f},
  };
  for (const Case& k : cases) {
    hunt_kind = k.kind;
    hunt_target = prey;
    // The owner's state is looked up through the goal's target, so it goes into the second actor's
    // controller. The home and real-target cases keep state 7 to show that it matters for an owner
    // goal alone.
    g.write(prey + Actor::controller, C::state, k.owner_state);
    g.write(c, C::state_time, t);
    run(sym::creature_swim_cruise);
    EXPECT_FLOAT_EQ(g.read(c, C::anim_speed_factor), k.speed) << k.name;
    EXPECT_FLOAT_EQ(g.read(c, creature::turn_rate), k.turn) << k.name;
    EXPECT_EQ(lines("turn"), Strings{"turn " + num(k.turn) + " 0.000000"}) << k.name;
    // The goals must be refreshed before anything else is logged, since speed and turn are chosen
    // from them.
    EXPECT_EQ(log.lines().front(), "goals 1 1") << k.name;
  }
}

// Traces the order of the depth limits. With base 10 the wish is 11; a floor at 15 lifts it to 12
// and then to 15, while a surface at 10.5 lowers it to 10, which already fits. In the last case
// the floor at 3 wins over the limit of 0.
TEST_F(SwimTest, DepthGoalStaysBetweenFloorAndWater) {
  kBobFrequency.set(g, 0.0f);  // cos 0: the bob is at its top, base + 1
  kBobAmplitude.set(g, 1.0f);
  g.write_f32(game::kernel::kFrameStep, 100.0f);  // the depth target lands at once
  struct Case {
    const char* name;
    float base, floor, water, depth;
  };
  const Case cases[] = {
      {"free", 10.0f, 0.0f, 20.0f, 11.0f},
      {"floor above: lifted a bob, then to the floor", 10.0f, 15.0f, 20.0f, 15.0f},
      {"surface just below: lowered a bob", 10.0f, 0.0f, 10.5f, 10.0f},
      {"surface far below", 10.0f, 0.0f, 5.0f, 5.0f},
      {"outside water: at most 0", 10.0f, -5.0f, 0.0f, 0.0f},
      {"outside water, floor above 0", -10.0f, 3.0f, 0.0f, 3.0f},
  };
  for (const Case& k : cases) {
    g.write(c, C::behaviour_point[1], k.base);
    g.write(c, C::home_point[1], 0.0f);
    floor = k.floor;
    water = k.water;
    run(sym::creature_swim_cruise);
    EXPECT_EQ(g.read(c, C::home_point[1]), k.depth) << k.name;
  }
  // With a step of 1 the depth can't reach its target of 11 from 0 in one call, so the approach
  // rate itself becomes visible.
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  g.write(c, C::behaviour_point[1], 10.0f);
  floor = 0.0f;
  water = 20.0f;
  g.write(c, C::home_point[1], 0.0f);
  run(sym::creature_swim_cruise);
  EXPECT_FLOAT_EQ(g.read(c, C::home_point[1]), 5.12f) << "approaches at 5.12";
}

TEST_F(SwimTest, VerticalSpeedFollowsTheHuntOffsetWithinItsLimits) {
  kCruiseClimbMax.set(g, 2.0f);
  kCruiseClimbMin.set(g, -3.0f);
  // The acceleration passed on is twice the distance moved: 1.5 gives the 3.000000 expected in all
  // three cases, whatever the offset.
  moved = 1.5f;
  const float cases[][2] = {{1.0f, 1.0f}, {2.5f, 2.0f}, {-4.0f, -3.0f}};
  for (const auto& k : cases) {
    // Must be zeroed for each case, because the fake adds the offset to the speed left by the
    // previous one.
    g.write(a, Actor::velocity[1], 0.0f);
    hunt_offset_y = k[0];
    run(sym::creature_swim_cruise);
    // The offset is handed over unclamped, 2.5 for instance, and the limit of 2.0 is applied to
    // the speed that comes back.
    EXPECT_EQ(lines("accelerate"), Strings{"accelerate 0.000000 " + num(k[0]) + " 3.000000"});
    EXPECT_EQ(g.read(a, Actor::velocity[1]), k[1]) << k[0];
  }
}

// Behaviour 5 lunges by distance alone, even at an angle of 2.0, with the reach taken from the
// descriptor. Behaviours 3 and 4 bite within 10 and inside an angle window from -0.5 to 0.25. A
// distance equal to the reach fails, as does an angle of exactly -0.5.
TEST_F(SwimTest, LeavesForTheLungeOrTheBiteOnlyForARealTargetAfterTheGuard) {
  kBiteReach.set(g, 10.0f);
  kBiteLeft.set(g, 0.5f);
  kBiteRight.set(g, 0.25f);
  g.write(desc, creature_desc::lunge_reach, 30.0f);
  struct Case {
    const char* name;
    uint8_t behaviour;
    int32_t kind;
    float time, distance, angle;
    Strings states;
  };
  const Case cases[] = {
      {"lunge", 5, kGoalTarget, 3.0f, 29.0f, 2.0f, {"state 17"}},
      {"lunge out of reach", 5, kGoalTarget, 3.0f, 30.0f, 0.0f, {}},
      {"too early", 5, kGoalTarget, 2.0f, 1.0f, 0.0f, {}},
      {"no prey", 5, kGoalHome, 3.0f, 1.0f, 0.0f, {}},
      {"bite, left", 3, kGoalTarget, 3.0f, 9.0f, -0.4f, {"state 7"}},
      {"bite, left too wide", 3, kGoalTarget, 3.0f, 9.0f, -0.5f, {}},
      {"bite, right", 4, kGoalTarget, 3.0f, 9.0f, 0.2f, {"state 7"}},
      {"bite, right too wide", 4, kGoalTarget, 3.0f, 9.0f, 0.3f, {}},
      {"bite out of reach", 3, kGoalTarget, 3.0f, 10.0f, 0.0f, {}},
      {"owner near", 3, kGoalOwner, 3.0f, 1.0f, 0.0f, {}},
  };
  for (const Case& k : cases) {
    behaviour(k.behaviour);
    hunt_kind = k.kind;
    hunt_distance = k.distance;
    hunt_angle = k.angle;
    g.write(c, C::state_time, k.time);
    run(sym::creature_swim_cruise);
    EXPECT_EQ(lines("state"), k.states) << k.name;
  }
}

TEST_F(SwimTest, PickSpotAroundThePreyWithThreeDrawsInOrder) {
  kSpotRadiusLow.set(g, 1.0f);
  kSpotRadiusHigh.set(g, 2.0f);
  kSpotRadiusAdd.set(g, 10.0f);
  kSpotAngleLow.set(g, 3.0f);
  kSpotAngleHigh.set(g, 4.0f);
  kSpotAngleAdd.set(g, 0.5f);
  kBaseLow.set(g, 5.0f);
  kBaseHigh.set(g, 6.0f);
  kBaseWeight.set(g, 0.5f);
  g.write(c, C::steer_object, prey);
  g.write(prey, Actor::position[0], 100.0f);
  g.write(prey, Actor::position[1], 20.0f);
  g.write(prey, Actor::position[2], -100.0f);
  g.write(prey, Actor::heading, 0.25f);
  g.write(c, C::home_point[1], 4.0f);
  behaviour(3);
  // Consumed as radius, angle and base depth. Radius is 2 + 10 = 12, angle is heading 0.25 + 0.5 +
  // 0.75 = 1.5, and the base is half of prey height 20 plus home depth 4, plus 1.5, which makes
  // 13.5.
  draws = {2.0f, 0.75f, 1.5f};
  run(sym::creature_swim_pick_spot);
  EXPECT_EQ(log.lines(),
            (Strings{"rand 1.000000 2.000000", "rand 3.000000 4.000000", "rand 5.000000 6.000000", "state 11"}));
  const float r = 12.0f, angle = 0.25f + 0.5f + 0.75f;
  EXPECT_FLOAT_EQ(g.read(c, C::home_point[0]), 100.0f + r * static_cast<float>(std::sin(angle)));
  EXPECT_FLOAT_EQ(g.read(c, C::home_point[2]), -100.0f + r * static_cast<float>(std::cos(angle)));
  EXPECT_EQ(g.read(c, C::behaviour_point[1]), 0.5f * 24.0f + 1.5f);
  // The home depth feeds the base but isn't overwritten; just the horizontal spot moves.
  EXPECT_EQ(g.read(c, C::home_point[1]), 4.0f);

  behaviour(5);
  run(sym::creature_swim_pick_spot);
  EXPECT_TRUE(log.lines().empty()) << "the lunger keeps its spot and state";
}

// The choice depends on previous_state: behaviour 4 asks for 25 unless it came from 25, behaviour
// 3 asks for 11 unless it came from 11, and behaviour 5 asks for nothing. Comparing the whole log
// also proves that no random draw is made.
TEST_F(SwimTest, PickSpotWithoutPreyOnlyAppliesTheTransitions) {
  struct Case {
    uint8_t behaviour;
    int8_t previous;
    Strings states;
  };
  const Case cases[] = {{4, 11, {"state 25"}}, {4, 25, {}}, {3, 25, {"state 11"}}, {3, 11, {}}, {5, 11, {}}};
  g.write(c, C::home_point[0], 7.0f);
  g.write(c, C::behaviour_point[1], 8.0f);
  for (const Case& k : cases) {
    behaviour(k.behaviour);
    g.write(c, C::previous_state, k.previous);
    run(sym::creature_swim_pick_spot);
    EXPECT_EQ(log.lines(), k.states) << int(k.behaviour) << " " << int(k.previous);
  }
  EXPECT_EQ(g.read(c, C::home_point[0]), 7.0f);
  EXPECT_EQ(g.read(c, C::behaviour_point[1]), 8.0f);
}

TEST_F(SwimTest, RestsSlowDownThenBite) {
  kRestSpeed.set(g, 0.5f);
  kRestSpeedFlagged.set(g, 2.0f);
  kRestLongest.set(g, 40.0f);
  // The timer step stores this draw as the length of the rest, which both rest steps then compare
  // with state_time.
  draws = {6.0f};
  run(sym::creature_swim_rest_timer);
  EXPECT_EQ(log.lines(), Strings{"rand 0.000000 40.000000"});
  EXPECT_EQ(g.read(c, C::behaviour_timer), 6.0f);

  g.write(c, C::anim_speed_factor, 1.0f);
  g.write(a, Actor::velocity[1], 3.0f);
  g.write(c, C::state_time, 5.0f);
  run(sym::creature_swim_rest);
  // One frame moves the speed by 0.2 toward 0.5, and the vertical speed by 1.024 toward rest.
  EXPECT_FLOAT_EQ(g.read(c, C::anim_speed_factor), 0.8f);
  EXPECT_FLOAT_EQ(g.read(a, Actor::velocity[1]), 3.0f - 1.024f);
  EXPECT_TRUE(log.lines().empty());
  // Equality ends the rest: state_time 6 against the drawn 6 already requests state 7.
  g.write(c, C::state_time, 6.0f);
  run(sym::creature_swim_rest);
  EXPECT_EQ(log.lines(), Strings{"state 7"});

  // Restores the speed lowered by the calls above. The flagged rest heads for 2.0 instead, so one
  // frame raises it to 1.2.
  g.write(c, C::anim_speed_factor, 1.0f);
  g.write(c, C::state_time, 5.0f);
  run(sym::creature_swim_rest_flagged);
  EXPECT_FLOAT_EQ(g.read(c, C::anim_speed_factor), 1.2f);
  EXPECT_FALSE(g.read(a, Actor::flags) & kActorRootMotion);
  g.write(c, C::state_time, 7.0f);
  run(sym::creature_swim_rest_flagged);
  EXPECT_EQ(log.lines(), Strings{"state 7 root"}) << "the flag is set before the state";
}

// Unlike the cruise, this step takes goal and delta records from its caller and logs no goals
// refresh. The climb wish of 4 is cut to 1 by the steer limits, the acceleration is 2 * 0.25, and
// the turn uses the rate already stored in the controller.
TEST_F(SwimTest, SteerClimbsAndTurnsFromTheGivenRecords) {
  constexpr uint32_t kGoals = 0x80294000, kDelta = 0x80294100;
  kSteerClimbMax.set(g, 1.0f);
  kSteerClimbMin.set(g, -1.0f);
  g.write(kGoals + ActorGoal::size, ActorGoal::offset[1], 4.0f);
  g.write(kGoals + ActorGoal::size, ActorGoal::angle, -0.5f);
  g.write(kDelta, HomeDelta::moved_length, 0.25f);
  g.write(c, creature::turn_rate, 0.125f);
  // Needed here because the call has two extra arguments and so bypasses run().
  log.clear();
  call_guest(g, sym::creature_swim_steer, a, c, kGoals, kDelta);
  EXPECT_EQ(log.lines(), (Strings{"accelerate 0.000000 4.000000 0.500000", "turn 0.125000 -0.500000"}));
  EXPECT_EQ(g.read(a, Actor::velocity[1]), 1.0f);
}

}  // namespace
