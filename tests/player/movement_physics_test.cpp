// The player's movement steps: the planar and oriented steps, the jump
// trigger and the landing test.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "game/collision/collision_records.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/movement_data.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "tests/player/support/movement_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
namespace mv = move_values;

// Calls the movement routines directly, without a frame update around them, so the tests see one
// step's effect on speeds, cooldown and move_target. The player is passed as both arguments.
class PhysicsTest : public PlayerTest {
 protected:
  MoveBench moving{*this};
  // A reference, so it follows whatever moving.set_up() stores. It must stay below moving, because
  // members are initialised in declaration order.
  const uint32_t& p = moving.p;  // the player in play
  void SetUp() override {
    PlayerTest::SetUp();
    moving.set_up();
  }
  void ground(uint32_t params = game::player::kPlanarWalk) { call_guest(g, sym::player_ground_move, p, p, params); }
  void oriented() { call_guest(g, sym::player_oriented_move, p, p, game::player::kOrientedSwim); }
  float target(uint32_t i) const { return g.read(p, Player::move_target[i]); }
};

// In the pushed cases forward speed gains 2 a frame up to a limit of 4: 0 becomes 2, and 3 becomes
// 4, not 5. Over the limit it brakes by 4 even while pushed, so 5 becomes 1. The pickup effect
// raises the limit to 8, so 5 becomes 7. At half size the limit is 2, so 3 brakes and stops at 0.
// The dash bits are 0x08 forward, 0x04 back, 0x01 side plus and 0x02 side minus.
TEST_F(PhysicsTest, PlanarStep) {
  struct Case {
    const char* name;
    float forward, side, dash, side_dash, cooldown;  // before
    float side_axis, forward_axis;
    uint32_t pressed = 0;
    int32_t zoom = 0;
    float effect = 0.0f, scale = 0.0f;  // scale: resized to scale y over 1
    int frames = 1;
    float e_forward, e_side, e_dash, e_side_dash, e_cooldown;
  };
  const Case cases[] = {
      {"at rest", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
      {"coasting stops at exactly 0 and stays", 0.5f, -0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
      {"forward pushes", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0},
      {"over the limit brakes though pushed", 5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {"side over the limit brakes", 0, -4, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -2.5f, 0, 0, 0},
      {"zoom 2: forward only decelerates, side pushes", 1, 0, 0, 0, 0, 1, 1, 0, 2, 0, 0, 1, 0, 1.5f, 0, 0, 0},
      {"zoom 1 pushes forward", 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 2, 0, 0, 0, 0},
      {"pickup effect doubles the limit", 5, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 7, 0, 0, 0, 0},
      {"unresized at 3 accelerates", 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0},
      {"resized to half: 3 is over the limit", 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 0},
      {"forward dash beats back", 0, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0, 1, 0, 0, 8, 0, mv::kDashCooldown},
      {"back dash", 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0, 1, 0, 0, -4, 0, mv::kDashCooldown},
      {"side plus beats minus", 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 1, 0, 0, 0, 6, mv::kDashCooldown},
      {"side minus", 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 1, 0, 0, 0, -5, mv::kDashCooldown},
      {"forward and side dash in one frame", 0, 0, 0, 0, 0, 0, 0, 0x09, 0, 0, 0, 1, 0, 0, 8, 6, mv::kDashCooldown},
      {"no dash while cooling down", 0, 0, 0, 0, 3, 0, 0, 0x09, 0, 0, 0, 1, 0, 0, 0, 0, 2},
      {"a cooldown below 0 is ready and keeps its rest", 0, 0, 0, 0, -1, 0, 0, 0x08, 0, 0, 0, 1, 0, 0, 8, 0, 9},
      {"dashes decay", 0, 0, 5, -3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    g.write(p, Player::forward_speed, c.forward);
    g.write(p, Player::side_speed, c.side);
    g.write(p, Player::dash_speed, c.dash);
    g.write(p, Player::side_dash_speed, c.side_dash);
    // A cooldown above 0 counts down and blocks dashes: 3 becomes 2. One below 0 is carried into
    // the next wait, so a dash from -1 leaves 9 and not the full kDashCooldown.
    g.write(p, Player::dash_cooldown, c.cooldown);
    g.write(p, Player::zoom_mode, c.zoom);
    g.write(p, Player::effect_timers[0], c.effect);
    // A scale of 0 in the table means not resized. It is still written to the actor, so these
    // cases also show that the step goes by the effect bit and not by the scale value.
    g.write(p, Actor::effects, c.scale != 0.0f ? game::actor::kEffectResize : 0u);
    g.write(p, Actor::scale[1], c.scale);
    // The size factor is the current scale over the saved one, so with 1 here the table's scale is
    // the factor itself.
    g.write(p, Actor::saved_scale[1], 1.0f);
    moving.set_axes(0, 0, c.side_axis, c.forward_axis);
    moving.set_actions(0, c.pressed);
    for (int i = 0; i < c.frames; i++) ground();
    EXPECT_EQ(moving.f(Player::forward_speed), c.e_forward) << c.name;
    EXPECT_EQ(moving.f(Player::side_speed), c.e_side) << c.name;
    EXPECT_EQ(moving.f(Player::dash_speed), c.e_dash) << c.name;
    EXPECT_EQ(moving.f(Player::side_dash_speed), c.e_side_dash) << c.name;
    EXPECT_EQ(moving.f(Player::dash_cooldown), c.e_cooldown) << c.name;
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is checked separately after the speed has
    // stopped and stayed at rest.
    if (c.frames > 1) {
      EXPECT_FALSE(std::signbit(moving.f(Player::forward_speed))) << c.name;
    }
  }
}

// The limit of 4 holds for the pushed speeds together, and the dash is added after it. Limiting
// the sum would swallow the dash.
TEST_F(PhysicsTest, PlanarDisplacementIsLimitedBeforeTheDashes) {
  g.write(p, Player::step, 0.5f);
  g.write(p, Player::forward_speed, 4.0f);
  g.write(p, Player::side_speed, 2.0f);
  moving.set_axes(0, 0, 1, 1);
  ground();
  // Forward 4 and side 3 both along +z, limited to 4: two units at step 0.5.
  EXPECT_FLOAT_EQ(target(2), 2.0f);
  EXPECT_EQ(target(0), 0.0f);
  moving.set_actions(0, 0x08);
  ground();
  // Nothing clears move_target between the two calls, so the second step adds to the 2.0 left by
  // the first.
  EXPECT_FLOAT_EQ(target(2), 2.0f + (4.0f + mv::kDash) * 0.5f);
  EXPECT_EQ(target(1), 0.0f);
}

// Speed, cooldown and vertical velocity start away from rest, with all axes pushed and all actions
// on, so any part of either step that still ran would change a checked value. Even the cooldown
// must stop counting.
TEST_F(PhysicsTest, NothingChangesInACutSceneWindow) {
  result["cutscene_in_window"] = 1;
  g.write(p, Player::forward_speed, 1.0f);
  g.write(p, Player::dash_cooldown, 2.0f);
  g.write(p, Actor::velocity[1], -1.0f);
  moving.set_axes(1, 1, 1, 1);
  moving.set_actions(0x10, 0x1F);
  ground();
  oriented();
  EXPECT_EQ(moving.f(Player::forward_speed), 1.0f);
  EXPECT_EQ(moving.f(Player::side_speed), 0.0f);
  EXPECT_EQ(moving.f(Player::dash_cooldown), 2.0f);
  EXPECT_EQ(g.read(p, Actor::velocity[1]), -1.0f);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(target(i), 0.0f);
}

TEST_F(PhysicsTest, OrientedSideLimitBySign) {
  moving.set_axes(0, 0, -1, 0);
  g.write(p, Player::side_speed, -1.5f);
  oriented();
  EXPECT_EQ(moving.f(Player::side_speed), -mv::kOLimit * mv::kOSideMinus);
  moving.set_axes(0, 0, 1, 0);
  g.write(p, Player::side_speed, 1.5f);
  oriented();
  EXPECT_EQ(moving.f(Player::side_speed), 2.5f);  // below its limit of 3
  oriented();
  EXPECT_EQ(moving.f(Player::side_speed), mv::kOLimit * mv::kOSidePlus);
}

// set_actions takes the held bits first and the newly pressed ones second. A press of 0x10 sets
// the vertical velocity to kStroke and starts the cooldown. Holding it adds 2 a frame up to 3, so
// from 0 the values are 2, 3, 3, and the running cooldown does not block this.
TEST_F(PhysicsTest, StrokeAndRise) {
  moving.set_actions(0, 0x10);
  oriented();
  EXPECT_EQ(g.read(p, Actor::velocity[1]), mv::kStroke);
  EXPECT_EQ(moving.f(Player::dash_cooldown), mv::kOCooldown);
  g.write(p, Actor::velocity[1], 0.0f);
  moving.set_actions(0x10, 0);
  const float expected[] = {2.0f, 3.0f, 3.0f};
  for (float e : expected) {
    oriented();
    EXPECT_EQ(g.read(p, Actor::velocity[1]), e);
  }
  g.write(p, Actor::velocity[1], 5.0f);  // above the rise limit: left alone
  oriented();
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 5.0f);
}

// Forward is +z at heading 0, so a quarter turn sends it along +x: speed 1 x step 0.5 = 0.5. The
// tolerance covers rounding in the rotation.
TEST_F(PhysicsTest, OrientedForwardFollowsTheOrientation) {
  g.write(p, Actor::heading, std::bit_cast<float>(0x3FC90FDBu));  // a quarter turn
  g.write(p, Player::step, 0.5f);
  moving.set_axes(0, 0, 0, 1);
  oriented();
  EXPECT_EQ(moving.f(Player::forward_speed), 1.0f);
  EXPECT_NEAR(target(0), 0.5f, 1e-6f);
  EXPECT_NEAR(target(2), 0.0f, 1e-6f);
  EXPECT_EQ(target(1), 0.0f);
  EXPECT_EQ(calls_named("actor_orientation_quat").size(), 1u);
}

// The speed used is the one after this frame's coasting, 1.5 and not 2. That gives 0.1875 x 0.5 =
// 0.09375, taken off the -1. With a vertical velocity of 0 the term is not applied at all.
TEST_F(PhysicsTest, SinkingIsSlowedByTheSpeed) {
  g.write(mover(game::player::kStateStand), game::collision::MoverParams::gravity, 0.5f);
  g.write(p, Player::forward_speed, 2.0f);
  g.write(p, Actor::velocity[1], -1.0f);
  oriented();
  EXPECT_EQ(moving.f(Player::forward_speed), 1.5f);
  // 1.5 / (4 x 2) x 0.5 at step 1.
  EXPECT_EQ(g.read(p, Actor::velocity[1]), -1.09375f);
  g.write(p, Actor::velocity[1], 0.0f);
  oriented();
  EXPECT_EQ(g.read(p, Actor::velocity[1]), 0.0f);
}

// The air time limit is inclusive: kJumpAirTime itself still jumps, and the next larger float does
// not. 0x0F is every tested action bit except jump.
TEST_F(PhysicsTest, JumpTrigger) {
  struct Case {
    const char* name;
    float air_time;
    int32_t zoom;
    uint32_t flags, pressed;
    uint32_t taken;
  } cases[] = {
      {"on the ground", 0.0f, 0, 0, 0x10, 1},
      {"air time at the limit", mv::kJumpAirTime, 0, 0, 0x10, 1},
      {"air time above it", std::nextafter(mv::kJumpAirTime, 1.0f), 0, 0, 0x10, 0},
      {"zoomed", 0.0f, 1, 0, 0x10, 0},
      {"narrow place 0x1000", 0.0f, 0, 0x1000, 0x10, 0},
      {"narrow place 0x2000", 0.0f, 0, 0x2000, 0x10, 0},
      {"jump not pressed", 0.0f, 0, 0, 0x0F, 0},
  };
  for (const Case& c : cases) {
    // Reset for each case, because a jump that is taken leaves the player in state 4.
    g.write(p, Player::state, game::player::kStateStand);
    g.write(p, Player::air_time, c.air_time);
    g.write(p, Player::zoom_mode, c.zoom);
    moving.set_flags(c.flags);
    moving.set_actions(0, c.pressed);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::player_try_jump, p, p), c.taken) << c.name;
    EXPECT_EQ(g.read(p, Player::state), c.taken ? 4 : 2) << c.name;
  }
  // An enter routine that moves on: not in state 4 afterwards.
  on_enter[4] = [this](guest::Guest&) { g.write(p, Player::state, int16_t{5}); };
  // These settings, with the air time of 0 left by the last case, allow the jump again. Only the
  // enter routine can then change the result.
  g.write(p, Player::zoom_mode, 0);
  moving.set_flags(0);
  moving.set_actions(0, 0x10);
  // The result reflects the state after the enter routine has run. The jump was entered, as the
  // log shows, but the player has moved on to state 5, so the answer is 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_try_jump, p, p), 0u);
  EXPECT_EQ(calls_named("enter4").back(), "enter4 " + hex(p) + " " + hex(p) + " 00000004");
}

// Landing needs both ground contact and no upward motion. On the ground at +0.5 it is refused, in
// the air at -1 it is refused, and on the ground at -1 it is taken.
TEST_F(PhysicsTest, Landing) {
  g.write(p, Player::state, game::player::kStateFall);
  result["actor_is_on_ground"] = 1;
  g.write(p, Actor::velocity[1], 0.5f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_try_land, p, p), 0u);
  EXPECT_EQ(g.read(p, Player::state), 5);
  result["actor_is_on_ground"] = 0;
  g.write(p, Actor::velocity[1], -1.0f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_try_land, p, p), 0u);
  result["actor_is_on_ground"] = 1;
  on_enter[2] = [this](guest::Guest&) { g.write(p, Player::state, int16_t{3}); };
  // Unlike player_try_jump, this still returns 1 when the enter routine moves on to another state,
  // here from 2 to 3.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_try_land, p, p), 1u);
  EXPECT_EQ(g.read(p, Player::state), 3);
}

}  // namespace
