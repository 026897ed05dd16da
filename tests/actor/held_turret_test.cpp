// Turret aim, the carry point and the throw of held objects. The goal update
// (it fills the threat block from the fixture's values), the turret's
// movement step, the turn, the collision height and the random draws are
// fakes; the geometry and the squared distance are the real ones.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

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

// Notes and expected lines both go through this function, so floats are compared as text with six
// decimals, such as "0.250000".
std::string num(float v) { return std::to_string(v); }

class HeldTurretTest : public actortest::ActorTest {
 protected:
  // Table tests call this again for each row to get a fresh scene and an empty log. It leaves
  // angle and flat alone, so a row sets those after the call.
  void SetUp() override {
    ActorTest::SetUp();
    log.clear();
    actortest::write_angle_data(g);
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    build({kDescTurret, kDescCreature});
    t = actor(0);
    c = controller(0);
    other = actor(1);
    desc = w.descriptors[0];
    // With a frame step of 1, the turn rate of 0.25 shows up unscaled, both in the noted turn and
    // in the change of tilt.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    g.write(t, Actor::heading, 0.0f);
    g.write(c, C::unk_84, 0.0f);
    g.write(c, C::target_actor, other);
    g.write(c, reaction::tilt, 0.0f);
    g.write(desc, turret_desc::turn_rate, 0.25f);
    g.write(desc, turret_desc::yaw_limit, 100.0f);
    g.write(desc, turret_desc::view_range, 50.0f);
    g.write(desc, turret_desc::view_angle, 1.0f);
    g.write(desc, turret_desc::fire_range, 20.0f);
    g.write(desc, turret_desc::fire_angle, 0.25f);
    // The two modes differ so that the noted step tells whether the target counted as in view: 7
    // if it did, 9 if not.
    g.write(desc, turret_desc::mode_in_view, uint8_t{7});
    g.write(desc, turret_desc::mode_idle, uint8_t{9});
    held_data::kViewFactor.set(g, 1.0f);
    held_data::kFireFactor.set(g, 1.0f);
    held_data::kEyeFactor.set(g, 1.0f);
    // The default yaw limit of 100 lies above this constant, so the turn is not cut in the tests
    // that leave the limit alone.
    held_data::kYawUnlimited.set(g, 10.0f);
    for (uint32_t i = 0; i < 3; i++) {
      g.write(t, Actor::position[i], 0.0f);
      g.write(other, Actor::position[i], 0.0f);
    }
    g.write(other, Actor::position[2], 10.0f);
    // Stands in for the goal update. The members are read when the fake runs, so a value set
    // between SetUp and aim() is the one the turret sees.
    fake(sym::actor_move, [this](guest::Guest& g) {
      g.write(g.a2(), ActorGoal::angle, angle);
      g.write(g.a2(), ActorGoal::distance_flat, flat);
    });
    fake(sym::func_0024B2A8,
         [this](guest::Guest& g) { log.note("step " + std::to_string(g.a2()) + " " + hex(g.a3())); });
    // Both floats arrive in integer registers, so their bits are cast back before they are noted:
    // first the turn rate, then the angle to turn by.
    fake(sym::actor_turn_toward, [this](guest::Guest& g) {
      log.note("turn " + num(std::bit_cast<float>(g.a2())) + " " + num(std::bit_cast<float>(g.a3())));
    });
    // Only other has a height. That gives the target's eye its 5 in the tilt test and the carried
    // object its 5 in the carry test.
    fake(sym::actor_collision_height, [this](guest::Guest& g) { g.set_fpr_f32(0, g.a0() == other ? 5.0f : 0.0f); });
    // Returning the second bound makes the draw predictable: a draw between 1 and 4 gives 4.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand_lerp " + num(g.fpr_f32(12)) + " " + num(g.fpr_f32(14)));
      g.set_fpr_f32(0, g.fpr_f32(14));
    });
  }
  uint32_t aim() { return call_guest<uint32_t>(g, sym::turret_aim, t, c); }

  uint32_t t = 0, c = 0, other = 0, desc = 0;
  float angle = 0.0f, flat = 10.0f;
};

// The limits are not alike at their edges. A target exactly at the view or fire range still
// counts, while one exactly at the view or fire angle does not, on the left as on the right.
TEST_F(HeldTurretTest, ViewAndFireCones) {
  struct Case {
    const char* name;
    float flat, angle;
    bool in_view;
    uint32_t ready;
  };
  const Case cases[] = {
      {"inside both", 10.0f, 0.1f, true, 1},
      {"exactly at the view range", 50.0f, 0.1f, true, 0},
      {"beyond the view range", 50.5f, 0.1f, false, 0},
      {"exactly at the view angle", 10.0f, 1.0f, false, 0},
      {"exactly at the view angle, left", 10.0f, -1.0f, false, 0},
      {"at the fire range", 20.0f, -0.1f, true, 1},
      {"beyond the fire range", 20.5f, 0.1f, true, 0},
      {"at the fire angle", 10.0f, 0.25f, true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    flat = k.flat;
    angle = k.angle;
    EXPECT_EQ(aim(), k.ready);
    // The movement step is the first call noted, ahead of the turn, and it is given the target
    // even when that is out of view.
    EXPECT_EQ(log.lines()[0], "step " + std::string(k.in_view ? "7 " : "9 ") + hex(other));
  }
}

TEST_F(HeldTurretTest, YawLimit) {
  struct Case {
    // The limit bounds the heading after the turn, not the turn itself: heading 0.5 plus angle
    // 0.75 would be 1.25, which is cut to 0.75 and leaves a turn of 0.25.
    float limit, heading, angle, turn;
  };
  const Case cases[] = {
      {10.0f, 0.5f, 0.75f, 0.75f},     // at the constant: free
      {0.75f, 0.5f, 0.75f, 0.25f},     // cut to +limit
      {0.75f, -0.5f, -0.75f, -0.25f},  // cut to -limit
      {0.75f, 0.0f, 0.5f, 0.5f},       // within
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.limit);
    SetUp();
    g.write(desc, turret_desc::yaw_limit, k.limit);
    g.write(t, Actor::heading, k.heading);
    angle = k.angle;
    aim();
    EXPECT_EQ(log.lines()[1], "turn " + num(0.25f) + " " + num(k.turn));
  }
}

TEST_F(HeldTurretTest, TiltTowardTheTargetAndBack) {
  float rise = 0.0f;
  // The fake keeps the y of the vector it is given and answers with a pitch of 1, far enough from
  // tilt 0 that one call can only go 0.25 of the way.
  fake(sym::vec3_pitch, [&rise](guest::Guest& g) {
    rise = g.f32(g.a0() + 4);
    g.set_fpr_f32(0, 1.0f);
  });
  g.write(other, Actor::position[1], 1.0f);
  angle = 0.0f;
  aim();  // toward the target's eye 1 + 5 above the turret's: the tilt rises by the rate
  EXPECT_EQ(rise, 6.0f);
  EXPECT_EQ(g.read(c, reaction::tilt), 0.25f);
  // Without a target the turret goes back to rest: the tilt returns to 0, and heading 0.5 asks for
  // a turn of -0.5. The log is not cleared between the calls, so this call's lines are numbers 2
  // and 3.
  g.write(c, C::target_actor, 0u);
  g.write(t, Actor::heading, 0.5f);
  EXPECT_EQ(aim(), 0u);
  EXPECT_EQ(g.read(c, reaction::tilt), 0.0f);
  EXPECT_EQ(log.lines()[2], "step 9 " + hex(0));
  EXPECT_EQ(log.lines()[3], "turn " + num(0.25f) + " " + num(-0.5f));
}

TEST_F(HeldTurretTest, CarryPointWithoutPartMatrices) {
  // The roles are swapped so that the object is the actor with the faked height of 5.
  const uint32_t obj = other, holder = t;
  g.write(obj + Actor::controller, reaction::holder, holder);
  // With no node matrices the two carry points are taken relative to the holder's position. Their
  // midpoint (0.5, 0, 0.5) added to (1, 2, 3) gives x 1.5 and z 3.5.
  g.write(holder, Actor::node_matrices, 0u);
  g.write(holder, Actor::position[0], 1.0f);
  g.write(holder, Actor::position[1], 2.0f);
  g.write(holder, Actor::position[2], 3.0f);
  held_data::kMidpoint.set(g, 0.5f);
  const float p[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (uint32_t r = 0; r < 2; r++)
    for (uint32_t i = 0; i < 3; i++) g.write_f32(held_data::kCarryPoints[r] + held_data::carry_point + 4 * i, p[r][i]);
  constexpr uint32_t kOut = 0x80310000;
  call_guest(g, sym::held_carry_point, obj, obj + Actor::controller, kOut);
  EXPECT_EQ(g.f32(kOut), 1.5f);
  EXPECT_EQ(g.f32(kOut + 4), 7.0f);  // the holder's y raised by the object's height 5
  EXPECT_EQ(g.f32(kOut + 8), 3.5f);
}

TEST_F(HeldTurretTest, Throws) {
  // The holder's controller decides the kind of throw: state 22 with a target, state 22 without
  // one, or another state for a plain drop.
  const uint32_t obj = t, holder = other, hc = controller(1);
  g.write(obj + Actor::controller, reaction::holder, holder);
  held_data::kGravity.set(g, -2.0f);
  held_data::kArc.set(g, 0.5f);
  held_data::kTimeLow.set(g, 1.0f);
  held_data::kTimeHigh.set(g, 4.0f);
  held_data::kExtraLift.set(g, 3.0f);
  held_data::kHeadingOffset.set(g, 0.0f);
  held_data::kBlindSpeed.set(g, 6.0f);
  held_data::kBlindLift.set(g, 7.0f);
  held_data::kDropSpeed.set(g, 8.0f);
  held_data::kDropLift.set(g, 9.0f);
  g.write(holder, Actor::heading, 0.0f);
  g.write(obj, Actor::collision_offset, 0.0f);
  struct Case {
    const char* name;
    int8_t state;
    bool has_target;
    float vy, vz;
  };
  // The extra lift of 3 is part of each vertical speed. The aimed throw gets 2 / (0.5 * 4) + 3 =
  // 4, where the 4 in the divisor is the faked draw's upper bound; the blind one gets 7 + 3 and
  // the drop 9 + 3.
  const Case cases[] = {
      {"at a target on its spot", 22, true, 2.0f / (0.5f * 4.0f) + 3.0f, 0.0f},
      {"throwing blind", 22, false, 10.0f, 6.0f},
      {"dropped", 5, false, 12.0f, 8.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.write(hc, C::state, k.state);
    g.write(hc, C::target_actor, k.has_target ? obj : 0u);  // the object stands where the target is
    // The old fall speed of -1 appears in none of the expected sums, so the throw replaces the
    // velocity and does not add to it.
    g.write(obj, Actor::velocity[1], -1.0f);
    call_guest(g, sym::func_0024C1C0, obj, obj + Actor::controller);
    EXPECT_EQ(g.read(obj, Actor::velocity[0]), 0.0f);
    EXPECT_EQ(g.read(obj, Actor::velocity[1]), k.vy);
    EXPECT_EQ(g.read(obj, Actor::velocity[2]), k.vz);
  }
}

TEST_F(HeldTurretTest, LinkAndThrowState) {
  call_guest(g, sym::func_0024BF08, guest::unread, c, other);
  EXPECT_EQ(g.read(c, reaction::holder), other);
  call_guest(g, sym::func_0024C044);
  EXPECT_EQ(g.u8(held_data::kCarryState), 2);
}

TEST_F(HeldTurretTest, AnimationStartReset) {
  fake(sym::actor_play_anim, [this](guest::Guest& g) {
    log.note("play " + std::to_string(static_cast<int32_t>(g.a1())) + " " + std::to_string(g.a2()));
    g.set_v0(1);
  });
  fake(sym::actor_anim_advance, [this](guest::Guest& g) { log.note("advance " + hex(g.a0())); });
  // Both fields start at values other than the expected ones, so the test sees the reset happen.
  g.write(c, C::applied_state, int8_t{3});
  g.write(c, C::loops, uint8_t{4});
  call_guest(g, sym::actor_anim_start_reset, t, c, 4321);
  EXPECT_EQ(g.read(c, C::applied_state), -1);
  EXPECT_EQ(g.read(c, C::loops), 0);
  EXPECT_EQ(g.read(c, reaction::start_anim), 4321);
  // Comparing the whole log fixes the order, play before advance, and rules out further noted
  // calls.
  EXPECT_EQ(log.lines(), (Strings{"play 4321 1", "advance " + hex(t)}));
}

}  // namespace
