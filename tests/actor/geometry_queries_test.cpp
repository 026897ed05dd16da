// Steering queries: angle to a point, turns, the motion since the tick,
// line of sight, aim and threat tests; the orientation, collision shape,
// mover and weapon ammunition faked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/player.h"
#include "tests/actor/geometry_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;

// Each test starts with three creature actors built and the first, a, placed at the origin with
// heading 0. The base SetUp runs first, then the bench's, then build; a and b are read after build
// because that is what creates the actors.
class GeometryQueriesTest : public actortest::ActorTest {
 protected:
  actortest::GeometryBench geometry{g, fakes};
  void SetUp() override {
    ActorTest::SetUp();
    geometry.set_up();
    build({kDescCreature, kDescCreature, kDescCreature});
    a = actor(0);
    b = actor(1);
    geometry.place(a, 0, 0, 0);
  }
  uint32_t a = 0, b = 0;
};

TEST_F(GeometryQueriesTest, AngleToIsZeroAtItsOwnPointAndSignedBySide) {
  geometry.place(a, 5, 1, 7, 0.5f);
  // The angle takes x and z; guest::unread fills the slot between them, where a height would
  // stand. With actor and point both at (5, 7) there is no direction to measure, so the answer
  // must be exactly 0 whatever the heading of 0.5.
  EXPECT_EQ(call_guest<float>(g, sym::actor_angle_to, a, 5.0f, guest::unread, 7.0f), 0.0f);
  // Heading 0 faces -z: the points ahead-left and ahead-right lie a quarter of a right angle off.
  geometry.place(a, 0, 0, 0);
  const float left = call_guest<float>(g, sym::actor_angle_to, a, -1.0f, guest::unread, -1.0f);
  const float right = call_guest<float>(g, sym::actor_angle_to, a, 1.0f, guest::unread, -1.0f);
  EXPECT_NEAR(std::fabs(left), actortest::kPi / 4, 2e-3f);
  // Left and right must mirror each other far more closely than either has to match pi/4: 1e-6
  // here against 2e-3 above.
  EXPECT_NEAR(left, -right, 1e-6f);
  // The signs must differ, but which side is positive is left open.
  EXPECT_NE(left > 0, right > 0);
  EXPECT_NEAR(call_guest<float>(g, sym::actor_angle_to, a, 0.0f, guest::unread, -3.0f), 0.0f, 2e-3f)
      << "straight ahead";
}

TEST_F(GeometryQueriesTest, TurnTowardNeverPassesTheAngle) {
  // The turn is the rate times the frame step, cut off at the angle and given the angle's sign.
  struct Case {
    const char* name;
    float rate, angle, frame_step, turned;
  };
  // Rate 0.5 over a step of 4 could turn 2.0, so an angle of 0.3 is what stops it; rate 0.1 over a
  // step of 2 reaches 0.2 of the 1.0 asked. With a frame step of 0 nothing turns at all.
  const Case kCases[] = {
      {"within the rate", 0.5f, 0.2f, 1.0f, 0.2f},
      {"held to the rate", 0.5f, 1.0f, 1.0f, 0.5f},
      {"held to the rate, negative", 0.5f, -1.0f, 1.0f, -0.5f},
      {"a long frame stops at the angle", 0.5f, 0.3f, 4.0f, 0.3f},
      {"a long frame, negative", 0.1f, -0.05f, 3.0f, -0.05f},
      {"rate times a long frame", 0.1f, 1.0f, 2.0f, 0.2f},
      {"a short frame", 0.5f, 0.4f, 0.5f, 0.2f},
      {"frame step 0", 0.5f, 0.4f, 0.0f, 0.0f},
  };
  for (const Case& c : kCases) {
    // Starting again from heading 0 makes the heading read back equal to the turn made.
    g.write(a, Actor::heading, 0.0f);
    g.write_f32(game::kernel::kFrameStep, c.frame_step);
    call_guest(g, sym::actor_turn_toward, a, guest::unread, c.rate, c.angle);
    const float turned = g.read(a, Actor::heading);
    EXPECT_NEAR(turned, c.turned, 1e-6f) << c.name;
    // This bound has no tolerance: passing the angle by even a rounding error fails, since the
    // next turn would then have to swing back.
    EXPECT_LE(std::fabs(turned), std::fabs(c.angle)) << c.name;
  }
}

TEST_F(GeometryQueriesTest, TurnByWraps) {
  // 3.0 + 0.5 = 3.5 lies beyond pi, so the heading must come back one full turn lower, at about
  // -2.783.
  g.write(a, Actor::heading, 3.0f);
  call_guest(g, sym::actor_turn_by, a, 0.5f);
  EXPECT_NEAR(g.read(a, Actor::heading), 3.5f - 2 * actortest::kPi, 1e-5f);
}

TEST_F(GeometryQueriesTest, HomeDeltaInFieldOrder) {
  geometry.place(a, 4, 2, 6, 1.25f);
  const uint32_t c = controller(0);
  // The saved place is (1, 2, 2) and the actor stands at (4, 2, 6), so the motion is (3, 0, 4)
  // with length 5 and unit vector (0.6, 0, 0.8). With no change in height the flat length is 5 as
  // well.
  g.write(c, C::saved_position[0], 1.0f);
  g.write(c, C::saved_position[1], 2.0f);
  g.write(c, C::saved_position[2], 2.0f);
  g.write(c, C::saved_heading, 0.25f);
  // The output goes just past the built world, so it overlaps no actor or controller.
  const uint32_t out = w.end;
  call_guest(g, sym::actor_home_delta, a, c, out);
  EXPECT_EQ(g.read(out, HomeDelta::moved[0]), 3.0f);
  EXPECT_EQ(g.read(out, HomeDelta::moved[2]), 4.0f);
  EXPECT_NEAR(g.read(out, HomeDelta::moved_unit[0]), 0.6f, 1e-6f);
  EXPECT_NEAR(g.read(out, HomeDelta::moved_unit[2]), 0.8f, 1e-6f);
  EXPECT_EQ(g.read(out, HomeDelta::moved_length), 5.0f);
  EXPECT_EQ(g.read(out, HomeDelta::moved_flat_length), 5.0f);
  EXPECT_EQ(g.read(out, HomeDelta::moved_flat[1]), 0.0f);
  // The turn is the present heading less the saved one: 1.25 - 0.25.
  EXPECT_EQ(g.read(out, HomeDelta::turn), 1.0f);
  // Squared distance, with x and z equal: (5 - 2) squared is 9.
  EXPECT_EQ(call_guest<float>(g, sym::actor_dist2_to_point, a, 4.0f, 5.0f, 6.0f), 9.0f);
  // The offset lifts the measuring point from y 2 to y 3, so the same query gives (5 - 3) squared,
  // 4.
  g.write(a, Actor::collision_offset, 1.0f);
  EXPECT_EQ(call_guest<float>(g, sym::actor_dist2_to_point, a, 4.0f, 5.0f, 6.0f), 4.0f) << "from the raised point";
  // 3 squared plus 4 squared; the offset of 1 is still set and must not enter the flat distance.
  EXPECT_EQ(call_guest<float>(g, sym::actor_dist2_xz, a, 7.0f, guest::unread, 10.0f), 25.0f);
}

TEST_F(GeometryQueriesTest, LineOfSight) {
  struct Case {
    const char* name;
    uint32_t moved;  // collide_move's v0
    bool viewer_first;
    uint32_t expected;
  };
  // The query answers 1 for a blocked view. Meeting the viewer itself counts as a clear one, so
  // both the mover's result and the object it met matter.
  const Case kCases[] = {
      {"nothing in the way", 0, false, 0},
      {"the viewer met first", 1, true, 0},
      {"something else met", 1, false, 1},
  };
  geometry.place(a, 0, 1, 0);
  geometry.place(b, 10, 3, 0);
  g.write(a, Actor::collision_offset, 0.5f);
  g.write(b, Actor::collision_offset, 0.25f);
  geometry.heights[b] = 4.0f;
  uint32_t saved[13];
  // Distinct values in word 0 and words 10 to 12 let the final comparison notice a word put back
  // in the wrong place.
  for (uint32_t i = 0; i < 13; i++) {
    if (i >= 1 && i < 10) continue;  // position, floor, descriptor and velocity keep their values
    g.write_u32(b + 4 * i, 0x1000 + i);
  }
  for (uint32_t i = 0; i < 13; i++) saved[i] = g.u32(b + 4 * i);
  for (const Case& c : kCases) {
    int calls = 0;
    // The target is the actor that gets moved, toward the viewer's eye. It must already be raised
    // when the mover is called: 3 + 4 + 0.25 = 7.25.
    fake(sym::collide_move, [&](guest::Guest& fg) {
      calls++;
      EXPECT_EQ(fg.a0(), b);
      EXPECT_EQ(fg.read(b, Actor::position[1]), 3.0f + 4.25f) << "raised by its height and offset";
      EXPECT_EQ(std::bit_cast<float>(fg.a2()), 1.0f + 2.5f) << "the viewer's eye";
      EXPECT_EQ(fg.stack_arg(4), kMoverSight);
      // Wrecking all 13 words means the check after the call passes only if the query saved them
      // and wrote them back.
      for (uint32_t i = 0; i < 13; i++) fg.write_u32(b + 4 * i, 0xDEAD);
      // The object is filled in even when v0 is 0. In the first case it names something other than
      // the viewer, yet the view must be reported clear.
      fg.write(game::collision::kHomeResult, game::collision::CollisionResult::object, c.viewer_first ? a : 0x1234u);
      fg.set_v0(c.moved);
    });
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_line_of_sight, a, guest::unread, b), c.expected) << c.name;
    EXPECT_EQ(calls, 1);
    for (uint32_t i = 0; i < 13; i++) EXPECT_EQ(g.u32(b + 4 * i), saved[i]) << c.name << " word " << i;
  }
}

TEST_F(GeometryQueriesTest, AimAtActor) {
  // The identity orientation's forward probe is +z.
  struct Case {
    const char* name;
    float x, y, z, range;
    uint32_t expected;
  };
  // The last case is about 20.6 away, inside its range of 30, so it is the steep pitch that
  // refuses it. The slightly-off case is about 0.2 radians to one side, while a target at (5, 0)
  // is a quarter turn away.
  const Case kCases[] = {
      {"ahead, in range", 0, 0, 5, 10, 1}, {"ahead, beyond the range", 0, 0, 50, 10, 0},
      {"to the side", 5, 0, 0, 10, 0},     {"slightly off, within the yaw limit", 1, 0, 5, 10, 1},
      {"far above", 0, 20, 5, 30, 0},
  };
  geometry_data::kAimEyeShare.set(g, 0.5f);
  geometry_data::kAimYawFactor.set(g, 1.0f);
  geometry_data::kAimPitchFactor.set(g, 1.0f);
  for (const Case& c : kCases) {
    geometry.place(b, c.x, c.y, c.z);
    // The count restarts for each case, so the check below sees this call's orientation lookups
    // and no earlier ones.
    geometry.orientation_calls = 0;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_aim_at_actor, a, b, c.range, 0.5f), c.expected) << c.name;
    // Holds for the 50-against-10 case alone: the range test has to come before the orientation is
    // fetched.
    if (c.z > c.range) {
      EXPECT_EQ(geometry.orientation_calls, 0) << "refused before any angle";
    }
  }
}

TEST_F(GeometryQueriesTest, ThreatSide) {
  using game::player::Player;
  const actortest::BuiltPlayer p = actortest::build_player(g, w.end, {w.descriptors[0], w.descriptors[0], 0});
  const uint32_t body = p.body;
  // The fake captures this by reference, so assigning it later changes the ammunition without
  // installing the fake again.
  int ammo = 0;
  fake(sym::player_weapon_ammo, [&](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), p.player);
    fg.set_v0(static_cast<uint32_t>(ammo));
  });
  using namespace geometry_data;
  kThreatHeightShare.set(g, 0.5f);
  // Between 10 and 11 the band leaves this body out; the test lowers the bound later to bring it
  // in.
  kThreatBandLow.set(g, 10.0f);
  kThreatBandHigh.set(g, 11.0f);
  kThreatProbeLength.set(g, 1.0f);
  kThreatConeFactor.set(g, 1.0f);
  geometry.place(body, 0, 0, -10);  // ahead of the actor, looking at it along +z
  const uint32_t held = p.player + Player::input + game::kernel::PlayerInput::actions[0].off;

  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, 0u, 0.5f), 0) << "no body";
  // From here one condition is missing at a time: first the ammunition with the bit held, then the
  // bit with ammunition 3.
  g.write_u32(held, kPlayerThreatBit);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, body, 0.5f), 0) << "no ammunition";
  ammo = 3;
  g.write_u32(held, 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, body, 0.5f), 0) << "no bit 0x2000";
  g.write_u32(held, kPlayerThreatBit);
  for (float turn : {0.1f, -0.1f}) {
    geometry.orient_y(body, turn);
    // The player was built at w.end, so the scratch vector is placed well beyond it.
    const uint32_t probe = w.end + 0x2000;
    call_guest(g, sym::actor_rotate_vector, probe, body, 0.0f, 0.0f, 1.0f);
    // With V along +z the cross product comes down to the x of the body's turned forward vector.
    // Zero counts as side 1.
    const float cross = g.f32(probe) * 1.0f - g.f32(probe + 8) * 0.0f;  // V = (0, 0, 1)
    EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, body, 0.5f), cross >= 0 ? 1 : -1)
        << turn;
  }
  geometry.orient_y(body, actortest::kPi);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, body, 0.5f), 0) << "looking away";
  // Dropping the half turn makes the body face the actor again, so only the band can refuse it in
  // the next query.
  geometry.orientation.erase(body);
  kThreatBandLow.set(g, -1.0f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, body, 0.5f), 0)
      << "within the excluded band";

  // Other bodies: a turret firing, a creature aiming.
  kThreatBandLow.set(g, 10.0f);
  geometry.place(b, 0, 0, -10);
  g.write(controller(1), C::anim_id, int16_t{4299});
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, b, 0.5f), 0) << "a creature not aiming";
  // This actor has no turn of its own and looks straight along +z: the cross product is 0, hence
  // side 1.
  g.write(controller(1), C::anim_id, kAnimAiming);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, b, 0.5f), 1);
  // The aiming animation is still set when the kind changes, so a result of 0 shows that a turret
  // is judged by its state and not by its animation.
  g.write(w.descriptors[1], ActorDescriptor::kind, kDescTurret);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, b, 0.5f), 0) << "a turret not firing";
  g.write(controller(1), C::state, kStateTurretFiring);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_threat_side, a, guest::unread, b, 0.5f), 1);
}

}  // namespace
