// The turret's rail, its two tracking slots and its activation. The state
// request, the tracking step and the persistence test are fakes; the rail
// runs on the real approach, square root and rotation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

// Checks how a turret slides along a straight rail, how its tracking states hand over to each
// other and when activation switches it on. The rail position u is a fraction from the start point
// to the far end, and each slide call updates u and the velocity, then turns u into a goal point
// in the world. The descriptor holds the rail's shape and speed while the controller holds the
// moving values, so a test sets the shape first, seeds u and velocity, then calls the slide once
// per simulated frame.
constexpr float kPatrolEnd = 0.9f, kMax = 1.0f;
constexpr float kStart[3] = {100.0f, 5.0f, -20.0f};

class RailTurretTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescTurret, kDescCreature});
    a = actor(0);
    c = controller(0);
    target = actor(1);
    desc = g.read(a, Actor::descriptor);
    mathtest::write_trig_data(g);
    mathtest::write_matrix_units(g);
    rail_data::kPatrolEnd.set(g, kPatrolEnd);
    rail_data::kMax.set(g, kMax);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    // The goal is checked exactly against host sines.
    fake(sym::sinf, [](guest::Guest& g) { g.set_fpr_f32(0, std::sin(g.fpr_f32(12))); });
    fake(sym::cosf, [](guest::Guest& g) { g.set_fpr_f32(0, std::cos(g.fpr_f32(12))); });
    for (uint32_t i = 0; i < 3; i++) g.write(c, rail::start[i], kStart[i]);
    rail_shape(0.0f, 10.0f, 0.5f, 2.0f);  // step 0.2
  }
  // The largest step per call is the speed divided by the rail's full length, rise included: rise
  // 3 and length 4 make 5, so speed 2.5 gives 0.5. The default shape has no rise and gives 2 / 10
  // = 0.2.
  void rail_shape(float rise, float length, float direction, float speed) {
    g.write(desc, rail::rise, rise);
    g.write(desc, rail::length, length);
    g.write(desc, rail::direction, direction);
    g.write(desc, rail::speed, speed);
  }
  void at(float u, float v, uint8_t back = 0) {
    g.write(c, rail::u, u);
    g.write(c, rail::velocity, v);
    g.write(c, rail::patrol_back, back);
  }
  void slide(uint32_t mode, uint32_t who) { call_guest(g, sym::turret_rail_slide, a, c, mode, who); }
  // The target at fraction p of the rail's length along it, and off it sideways.
  void target_along(float p, float side) {
    const float len = g.read(desc, rail::length), dir = g.read(desc, rail::direction);
    // The direction is an angle from +z toward +x, so (sin, cos) runs along the rail and (cos,
    // -sin) is at right angles to it. The side offset therefore leaves the projection at p.
    g.write(target, Actor::position[0], kStart[0] + len * p * std::sin(dir) + side * std::cos(dir));
    g.write(target, Actor::position[1], 50.0f);
    g.write(target, Actor::position[2], kStart[2] + len * p * std::cos(dir) - side * std::sin(dir));
  }
  float u() { return g.read(c, rail::u); }
  float v() { return g.read(c, rail::velocity); }
  std::array<float, 3> goal() { return {g.read(c, rail::goal[0]), g.read(c, rail::goal[1]), g.read(c, rail::goal[2])}; }
  std::array<float, 3> goal_at(float t) {
    const float len = g.read(desc, rail::length), dir = g.read(desc, rail::direction);
    const float end[3] = {kStart[0] + len * std::sin(dir), kStart[1] + g.read(desc, rail::rise),
                          kStart[2] + len * std::cos(dir)};
    std::array<float, 3> r;
    // Goals are compared for exact equality, so the order of operations matters here; an
    // algebraically equal form could round differently in the last bit.
    for (int i = 0; i < 3; i++) r[i] = ((end[i] - kStart[i]) * t) + kStart[i];
    return r;
  }

  uint32_t a = 0, c = 0, target = 0, desc = 0;
};

// With rise and length both 0 there is nothing to divide the speed by, yet u keeps its 0.4 in each
// mode. The far end equals the start, so the goal is the start point for whatever u.
TEST_F(RailTurretTest, NoRailNeverMoves) {
  rail_shape(0.0f, 0.0f, 0.7f, 5.0f);
  target_along(0.0f, 3.0f);
  for (uint32_t mode : {kRailPatrol, kRailFollow, 0u}) {
    SCOPED_TRACE(mode);
    at(0.4f, 0.0f);
    for (int i = 0; i < 3; i++) slide(mode, target);
    EXPECT_EQ(u(), 0.4f);
    EXPECT_EQ(v(), 0.0f);
    EXPECT_EQ(goal(), (std::array<float, 3>{kStart[0], kStart[1], kStart[2]}));
  }
}

// The velocity changes by at most 0.25 a call until it reaches the step of 0.5. From 0.75 the next
// move would give 1.25, past the patrol end, so u is set to 0.9, the velocity to 0 and the
// direction flips. On the way back 0.15 less 0.5 falls below 0 and the same happens at the start.
TEST_F(RailTurretTest, PatrolRampsRunsOutTurnsAndComesBack) {
  rail_shape(3.0f, 4.0f, 0.5f, 2.5f);  // step 2.5 / 5
  at(0.0f, 0.0f);
  struct Frame {
    float u, v;
    int back;
  };
  std::vector<Frame> frames;
  for (int i = 0; i < 8; i++) {
    slide(kRailPatrol, 0);
    frames.push_back({u(), v(), g.read(c, rail::patrol_back)});
    EXPECT_EQ(goal(), goal_at(u())) << i;
  }
  const float back1 = kPatrolEnd + -0.25f, back2 = back1 + -0.5f;
  const std::vector<Frame> want = {
      {0.25f, 0.25f, 0},                                           // ramps by 0.25
      {0.75f, 0.5f, 0},   {kPatrolEnd, 0.0f, 1},                   // past the turning point: stops there and turns
      {back1, -0.25f, 1}, {back2, -0.5f, 1},     {0.0f, 0.0f, 0},  // below 0: stops at the start and turns
      {0.25f, 0.25f, 0},  {0.75f, 0.5f, 0},
  };
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].u, want[i].u);
    EXPECT_EQ(frames[i].v, want[i].v);
    EXPECT_EQ(frames[i].back, want[i].back);
  }
}

// The step of 0.2 is below the 0.25 ramp, so full speed comes with the first call. The last move
// is cut to the distance left: 0.4 goes to 0.5, not 0.6, and stays there. Following may pass the
// patrol end at 0.9 and stops at kMax. With direction 0 the turret heads for the start even though
// the target stands at 0.8.
TEST_F(RailTurretTest, FollowSlidesTowardTheTargetsProjection) {
  struct Case {
    const char* what;
    float direction, p, u0, v0;
    std::vector<float> us;  // u after each call
  };
  const Case cases[] = {
      {"up to the target", 0.5f, 0.5f, 0.0f, 0.0f, {0.2f, 0.4f, 0.5f, 0.5f}},
      {"back to the target", 0.5f, 0.1f, 0.7f, 0.0f, {0.5f, 0.3f, 0.1f, 0.1f}},
      {"beyond the patrol end to the largest u", 0.5f, 3.0f, 0.6f, 0.0f, {0.8f, 1.0f, 1.0f}},
      {"direction 0 slides to the start", 0.0f, 0.8f, 0.5f, 0.0f, {0.3f, 0.1f, 0.0f, 0.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, rail::direction, k.direction);
    target_along(k.p, 7.0f);  // the sideways offset does not count
    at(k.u0, k.v0);
    for (size_t i = 0; i < k.us.size(); i++) {
      slide(kRailFollow, target);
      EXPECT_NEAR(u(), k.us[i], 1e-5f) << i;
      EXPECT_EQ(goal(), goal_at(u())) << i;
    }
  }
}

// Without a mode that moves, or without a target to follow, u is only held between 0 and kMax. The
// seeded velocity of 0.125 is neither applied nor cleared, and the patrol direction stays as it
// was.
TEST_F(RailTurretTest, OtherwiseOnlyClamps) {
  struct Case {
    const char* what;
    uint32_t mode;
    bool with_target;
    float u0, u;
  };
  const Case cases[] = {
      {"mode 0", 0, true, 0.5f, 0.5f},
      {"mode 3", 3, true, 1.5f, kMax},
      {"mode 0 below 0", 0, true, -0.5f, 0.0f},
      {"follow without a target", kRailFollow, false, 1.25f, kMax},
      {"follow without a target, below", kRailFollow, false, -1.0f, 0.0f},
  };
  target_along(0.2f, 0.0f);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    at(k.u0, 0.125f, 1);
    slide(k.mode, k.with_target ? target : 0u);
    EXPECT_EQ(u(), k.u);
    EXPECT_EQ(v(), 0.125f);
    EXPECT_EQ(g.read(c, rail::patrol_back), 1);
    EXPECT_EQ(goal(), goal_at(k.u));
  }
}

// The rail is a pure rise of 3, so the step is 1.5 / 3 = 0.5, but the projection divides by the
// zero length. The undefined result must count as 0: from 0.75 the ramp gives -0.25 and u becomes
// 0.5. A NaN let through would spread into u and the goal and stay there.
TEST_F(RailTurretTest, NoLengthWithADirectionCountsAnUndefinedProjectionAsTheStart) {
  rail_shape(3.0f, 0.0f, 0.7f, 1.5f);  // step 0.5
  target_along(0.0f, 0.0f);            // at the start: 0 / 0
  at(0.75f, 0.0f);
  slide(kRailFollow, target);
  EXPECT_EQ(v(), -0.25f);
  EXPECT_EQ(u(), 0.5f);
  EXPECT_FALSE(std::isnan(g.read(c, rail::goal[1])));
}

// The two routines read the same answer in opposite ways: one leaves for state 66 on a nonzero
// answer, the other for state 65 on zero. The answer 2 shows that nonzero is what counts, not
// exactly 1.
TEST_F(RailTurretTest, TrackingStatesSwapOnTheTrackingStepsAnswer) {
  uint32_t answer = 0;
  fake(sym::turret_track_step, [&](guest::Guest& g) {
    log.note("track " + hex(g.a0()) + " " + hex(g.a1()));
    g.set_v0(answer);
  });
  fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
  struct Case {
    uint32_t routine, answer;
    const char* state;
  };
  const Case cases[] = {
      {sym::turret_track_until_aimed, 0, nullptr},    {sym::turret_track_until_aimed, 1, "state 66"},
      {sym::turret_track_until_aimed, 2, "state 66"}, {sym::turret_track_while_aimed, 0, "state 65"},
      {sym::turret_track_while_aimed, 1, nullptr},    {sym::turret_track_while_aimed, 2, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.routine) + " " + std::to_string(k.answer));
    answer = k.answer;
    log.clear();
    call_guest(g, k.routine, a, c);
    Strings want = {"track " + hex(a) + " " + hex(c)};
    if (k.state) want.push_back(k.state);
    EXPECT_EQ(log.lines(), want);
  }
}

// The flag 0x1 is there beforehand and must survive in both cases, so activation adds its two
// flags to the word and does not replace it.
TEST_F(RailTurretTest, ActivationBringsInOnlyATurretWhoseBitIsClear) {
  uint32_t bit = 0;
  fake(sym::persist_bit_test, [&](guest::Guest& g) {
    EXPECT_EQ(g.a0(), World::base);
    EXPECT_EQ(g.a1(), a);
    g.set_v0(bit);
  });
  for (uint32_t b : {0u, 1u}) {
    SCOPED_TRACE(b);
    bit = b;
    g.write(a, Actor::flags, 0x1u);
    call_guest(g, sym::turret_activate, a);
    EXPECT_EQ(g.read(a, Actor::flags), b == 0 ? (0x1u | kActorActive | kActorInUse) : 0x1u);
  }
}

}  // namespace
