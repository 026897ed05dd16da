// The player's view settle and walking bob.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "tests/player/support/movement_fixture.h"

namespace {

using game::actor::Actor;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
namespace mv = move_values;

constexpr float kH = mv::kDescriptorHeight * mv::kEyeScale;

class ViewBobTest : public PlayerTest {
 protected:
  MoveBench moving{*this};
  const uint32_t& p = moving.p;  // the player in play
  void SetUp() override {
    PlayerTest::SetUp();
    moving.set_up();
  }
  void settle() { call_guest(g, sym::player_view_settle, p, p); }
  void walk_bob() { call_guest(g, sym::player_view_walk_bob, p, p); }
  float eye() const { return g.read(p, Player::eye_offset[1]); }
};

TEST_F(ViewBobTest, SettlingAfterAFastRun) {
  g.write(p, Player::bob_rate, 10.0f);
  g.write(p, Player::bob_amplitude, 5.0f);
  g.write(p, Player::state_time, 1.0f);
  g.write(p, Player::view_sway[0], 1.0f);
  g.write(p, Player::view_roll, 1.0f);
  struct Step {
    float rate, amplitude;
  } steps[] = {{3.5f, 1.75f}, {3.0f, 1.5f}, {2.5f, 1.25f}, {2.0f, 1.0f}, {1.5f, 0.75f}, {1.0f, 0.5f}, {0.0f, 0.0f}};
  int i = 0;
  for (const Step& s : steps) {
    settle();
    EXPECT_EQ(moving.f(Player::bob_rate), s.rate) << i;
    EXPECT_EQ(moving.f(Player::bob_amplitude), s.amplitude) << i;
    i++;
  }
  EXPECT_EQ(eye(), kH);
  EXPECT_EQ(moving.f(Player::eye_offset[0]), 0.0f);
  EXPECT_EQ(moving.f(Player::eye_offset[2]), 0.0f);
  EXPECT_EQ(moving.f(Player::view_sway[0]), 0.0f);
  EXPECT_LT(moving.f(Player::view_roll), 1.0f);
  settle();
  EXPECT_EQ(eye(), kH);
}

TEST_F(ViewBobTest, WalkingEyeNeverRisesAboveItsHeight) {
  g.write(p, Player::area_step_factor, 1.0f);
  g.write(p, Player::forward_speed, 2.0f);
  float lowest = kH;
  // The phase is -t / 2: one sine period is 4 pi of state time.
  for (int k = 0; k <= 130; k++) {
    g.write(p, Player::state_time, 0.1f * static_cast<float>(k));
    walk_bob();
    EXPECT_LE(eye(), kH) << k;
    lowest = std::min(lowest, eye());
  }
  EXPECT_LT(lowest, kH - 0.9f);  // dips by up to 2 x amplitude 0.5
}

TEST_F(ViewBobTest, WalkingBackwardsUsesItsOwnFactor) {
  g.write(p, Player::area_step_factor, 1.0f);
  g.write(p, Player::state_time, 1.0f);
  g.write(p, Player::forward_speed, 1.0f);
  walk_bob();
  const float forward_dip = kH - eye();
  g.write(p, Player::forward_speed, -1.0f);
  walk_bob();
  const float back_dip = kH - eye();
  EXPECT_GT(forward_dip, 0.0f);
  EXPECT_FLOAT_EQ(back_dip / forward_dip, mv::kWalkBack / mv::kWalkForward);
  g.write(p, Player::forward_speed, 100.0f);  // the amplitude stops at its maximum
  walk_bob();
  EXPECT_FLOAT_EQ((kH - eye()) / forward_dip, mv::kWalkMax / mv::kWalkForward);
}

TEST_F(ViewBobTest, AResizedBodyScalesTheEyeHeight) {
  g.write(p, Actor::effects, game::actor::kEffectResize);
  g.write(p, Actor::scale[1], 1.5f);
  g.write(p, Actor::saved_scale[1], 1.0f);
  settle();
  EXPECT_EQ(eye(), kH * 1.5f);
  walk_bob();
  EXPECT_EQ(eye(), kH * 1.5f);
  g.write(p, Actor::descriptor, 0u);
  settle();
  EXPECT_EQ(eye(), mv::kEyeBare * 1.5f);
  g.write(p, Actor::effects, 0u);
  walk_bob();
  EXPECT_EQ(eye(), mv::kEyeBare);
}

// The roll sway eases a quarter of the way per frame toward minus the roll
// factor (0.5) times the side swing w = cos(phase) x 0.5 x amplitude, so it
// leans one way and then the other as the stride goes on, and back to 0 at
// a stop.
TEST_F(ViewBobTest, TheWalksRollSwayFollowsTheSideSwing) {
  g.write(p, Player::area_step_factor, 1.0f);
  struct Case {
    const char* name;
    float speed, state_time, from, to;
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      // Amplitude 0.5: w = 0.25 cos(phase), the target -0.125 cos(phase).
      {"phase 0", 2.0f, 0.0f, 0.0f, -0.03125f},
      {"half a period on", 2.0f, 2.0f * pi, 0.0f, 0.03125f},
      {"a quarter period: no swing", 2.0f, pi, 0.1f, 0.075f},
      {"standing speed", 0.0f, 0.0f, -0.1f, -0.075f},
      {"from the other side", 2.0f, 0.0f, 0.1f, 0.04375f},
  };
  for (const Case& k : cases) {
    g.write(p, Player::forward_speed, k.speed);
    g.write(p, Player::state_time, k.state_time);
    g.write(p, Player::view_sway[2], k.from);
    walk_bob();
    EXPECT_NEAR(moving.f(Player::view_sway[2]), k.to, 1e-6) << k.name;
  }
}

}  // namespace
