// The level played along its published route (level.h): the pad held step
// by step through the controller service's own update, the frames as the
// kernel builds them, and the player's position, health and bonus checked
// at the route's checkpoints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>

#include "game/records/player/state_table.h"
#include "tests/testcart/support/level_play.h"

namespace {

using namespace leveltest;
using game::player::Player;
using game::kernel::ControllerRecord;

// Every test calls play() first, then feeds the pad through frame() and reads the outcome straight
// from the game's records. Most of the stepping loops stop once faults() has text, so the
// ASSERT_EQ on faults() after them reports the fault itself before any position check can fail
// because of it.
class LevelPlayTest : public LevelCartTest {
 protected:
  // Each axis has to be within the tolerance on its own, and the health and bonus limits are
  // inclusive. The expectations are non-fatal, so one bad checkpoint lists all its mismatches and
  // the route still goes on.
  void check(const lv::Checkpoint& c) {
    const uint32_t p = player();
    EXPECT_NEAR(g.read(p, Actor::position[0]), c.x, c.tolerance) << c.what;
    EXPECT_NEAR(g.read(p, Actor::position[1]), c.y, c.tolerance) << c.what;
    EXPECT_NEAR(g.read(p, Actor::position[2]), c.z, c.tolerance) << c.what;
    EXPECT_GE(g.read(p, Player::hit_points), c.health_min) << c.what;
    EXPECT_LE(g.read(p, Player::hit_points), c.health_max) << c.what;
    EXPECT_GE(g.read(p, Player::armor), c.bonus_min) << c.what;
    EXPECT_LE(g.read(p, Player::armor), c.bonus_max) << c.what;
  }
  // Prints only when TF_ROUTE_TRACE is set in the environment; its value is not looked at.
  void trace(size_t step) const {
    if (std::getenv("TF_ROUTE_TRACE") == nullptr) return;
    const uint32_t p = player();
    const uint32_t cr = actor(lv::kSlotCreature);
    std::printf("[route] creature at %.1f %.1f state %d target %x\n", g.read(cr, Actor::position[0]),
                g.read(cr, Actor::position[2]),
                g.read(cr + Actor::controller, game::actor::ActorStateController::state),
                g.read(cr + Actor::controller, game::actor::ActorStateController::target_actor));
    std::printf("[route] step %zu: at %.1f %.1f %.1f state %d hp %d bonus %d door %d\n", step,
                g.read(p, Actor::position[0]), g.read(p, Actor::position[1]), g.read(p, Actor::position[2]),
                g.read(p, Player::state), g.read(p, Player::hit_points), g.read(p, Player::armor),
                g.read(actor(lv::kSlotDoor) + Actor::controller, game::actor::ActorStateController::state));
  }
  // Frames of one pad state until the player's x passes `until` (in the
  // step's direction), at most `limit`.
  void strafe_until(uint16_t buttons, float until, int limit) {
    // East is +x. Buttons without the C-right bit count as west, so the loop then waits for x to
    // fall below the bound.
    const bool east = buttons & lv::kPadCRight;
    // The position is tested before each frame, so a player already past the bound gets no frame
    // at all. Running out of frames is not reported: callers have to check where the player ended
    // up.
    for (int f = 0; f < limit && faults().empty(); f++) {
      const float x = g.read(player(), Actor::position[0]);
      if (east ? x > until : x < until) break;
      frame({buttons, 0, 0, 1});
    }
  }
  int32_t state_of(lv::Slot slot) const {
    return g.read(actor(slot) + Actor::controller, game::actor::ActorStateController::state);
  }
};

TEST_F(LevelPlayTest, TheRoutePlaysTheLevelThroughItsCheckpoints) {
  play();
  size_t next = 0;
  // Here i counts the steps already played, hence the one extra pass: a checkpoint with after 0 is
  // checked before any input, and one with after equal to the route's length once the last step is
  // done.
  for (size_t i = 0; i <= std::size(lv::kRoute); i++) {
    // Several checkpoints may follow the same step. The table has to be in ascending order of
    // after, since next only moves forward: an entry out of order would hold up all those behind
    // it, which the count after the loop would show.
    for (; next < std::size(lv::kCheckpoints) && lv::kCheckpoints[next].after == i; next++)
      check(lv::kCheckpoints[next]);
    if (i == std::size(lv::kRoute)) break;
    for (uint16_t f = 0; f < lv::kRoute[i].frames && faults().empty(); f++) frame(lv::kRoute[i]);
    ASSERT_EQ(faults(), "") << "step " << i;
    trace(i);
  }
  EXPECT_EQ(next, std::size(lv::kCheckpoints)) << "every checkpoint was reached";
  EXPECT_EQ(game::kernel::state::mode_request.get(g), 14)
      << "the exit's end cut-scene played: the level results follow";
}

TEST_F(LevelPlayTest, AJumpFromTheFloorLandsOnTheSlope) {
  using game::collision::CollisionTriangle;
  namespace pl = game::player;
  play();
  // Stops 80 units short of the slope, so that the jump starts on the flat floor and carries the
  // player over the edge.
  strafe_until(lv::kPadCRight, lv::kSlopeStartX - 80.0f, 230);
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(g.read(player(), Player::state), pl::kStateWalk);
  float top = 0.0f;
  bool rose = false;
  // The jump button is held together with the direction for four frames, and rose remembers the
  // rise state if any of them showed it.
  for (int f = 0; f < 4; f++) {
    frame({lv::kPadCRight | lv::kPadR, 0, 0, 1});
    rose |= g.read(player(), Player::state) == pl::kStateJumpRise;
  }
  // Relies on the order of the state numbers: everything from the rise state up keeps the loop
  // going. It ends on landing or after 40 frames, and the stand-or-walk check below tells the two
  // apart.
  for (int f = 0; f < 40 && faults().empty() && g.read(player(), Player::state) >= pl::kStateJumpRise; f++) {
    frame({lv::kPadCRight, 0, 0, 1});
    top = std::max(top, g.read(player(), Actor::position[1]));
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(rose) << "the jump button starts the jump";
  EXPECT_GT(top, 20.0f) << "off the floor";
  const uint32_t p = player();
  const int16_t landed = g.read(p, Player::state);
  EXPECT_TRUE(landed == pl::kStateStand || landed == pl::kStateWalk) << "landed: " << landed;
  EXPECT_GT(g.read(p, Actor::position[0]), static_cast<float>(lv::kSlopeStartX));
  // The actor's floor field holds the address of a collision triangle, so the area takes a second
  // read.
  EXPECT_EQ(g.read(g.read(p, Actor::floor), CollisionTriangle::area), lv::kAreaSlope);
  EXPECT_NEAR(g.read(p, Actor::position[1]), floor_at(g.read(p, Actor::position[0]), lv::kPlayerStart[1]).second, 1.0f)
      << "standing on it";
}

TEST_F(LevelPlayTest, AWalkIntoThePoolSwimsInItsLiquidAndClimbsOutOnTheFloor) {
  using game::collision::CollisionTriangle;
  namespace pl = game::player;
  play();
  place_player(1000.0f, 800.0f, lv::kPlayerHeading);  // north of the pool, facing away from it
  auto swimming = [&] {
    const int16_t s = g.read(player(), Player::state);
    return s >= 8 && s <= 11;
  };
  // Ends on the first frame in a swimming state; the idle frames after it let the player settle
  // before his depth is checked.
  for (int f = 0; f < 150 && faults().empty() && !swimming(); f++) frame({lv::kPadCDown, 0, 0, 1});
  for (int f = 0; f < 30 && faults().empty(); f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  const uint32_t p = player();
  EXPECT_TRUE(swimming()) << g.read(p, Player::state);
  EXPECT_LT(g.read(p, Actor::position[1]), lv::kLiquidLevel) << "in the liquid";
  EXPECT_GT(g.read(p, Actor::position[2]), static_cast<float>(lv::kPoolMinZ));

  strafe_until(lv::kPadCRight, lv::kPoolMaxX + 100.0f, 150);
  // With the button still held he would be walking, so it is released before the standing state is
  // expected.
  for (int f = 0; f < 20 && faults().empty(); f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_FALSE(swimming()) << g.read(p, Player::state);
  EXPECT_EQ(g.read(p, Player::state), pl::kStateStand) << "out, standing";
  EXPECT_GT(g.read(p, Actor::position[0]), static_cast<float>(lv::kPoolMaxX));
  EXPECT_NEAR(g.read(p, Actor::position[1]), 0.0f, 0.5f) << "on the floor beside the pool";
  EXPECT_EQ(g.read(g.read(p, Actor::floor), CollisionTriangle::area), lv::kAreaFloor);
}

TEST_F(LevelPlayTest, TheCreatureNoticesThePlayerWalksUpToItAndStrikes) {
  using C = game::actor::ActorStateController;
  constexpr int8_t kApproach = 18, kStrike = 19;
  play();
  // Placed 500 units along x on the creature's own z, so a straight approach leaves its z nearly
  // unchanged, as checked below.
  place_player(lv::kCreatureAt[0] + 500.0f, lv::kCreatureAt[1], lv::kPlayerHeading);
  const uint32_t cr = actor(lv::kSlotCreature), c = cr + Actor::controller;
  auto distance = [&] {
    const float dx = g.read(player(), Actor::position[0]) - g.read(cr, Actor::position[0]);
    const float dz = g.read(player(), Actor::position[2]) - g.read(cr, Actor::position[2]);
    return std::sqrt(dx * dx + dz * dz);
  };
  const float d0 = distance();
  bool approached = false;
  // The approach state is gone by the time the strike begins, so it has to be noted frame by
  // frame.
  for (int f = 0; f < 150 && faults().empty() && g.read(c, C::state) != kStrike; f++) {
    frame({0, 0, 0, 1});
    approached |= g.read(c, C::state) == kApproach;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(c, C::target_actor), player()) << "it noticed the player";
  EXPECT_TRUE(approached) << "it walked toward the player";
  EXPECT_LT(distance(), d0 - 300.0f) << "it came closer";
  EXPECT_EQ(g.read(c, C::state), kStrike) << "within reach it strikes";
  EXPECT_NEAR(g.read(cr, Actor::position[2]), lv::kCreatureAt[1], 10.0f) << "straight at the player";

  // The strike's swing hits the player.
  const int16_t hp0 = g.read(player(), Player::hit_points);
  // Stops at the first change in hit points, so the damage of a single strike is compared and a
  // second one cannot add to it.
  for (int f = 0; f < 30 && faults().empty() && g.read(player(), Player::hit_points) == hp0; f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(player(), Player::hit_points), hp0 - lv::kStrikeDamage) << "the player takes the strike's damage";
}

TEST_F(LevelPlayTest, TheClosedDoorStopsThePlayerUntilTheSwitchIsPressed) {
  play();
  constexpr float kDoorHalfWidth = 110.0f;
  const float door_west = lv::kDoorAt[0] - kDoorHalfWidth, door_east = lv::kDoorAt[0] + kDoorHalfWidth;
  place_player(lv::kSwitchAt[0] + 150.0f, lv::kDoorAt[1], lv::kPlayerHeading);  // east of the switch
  // The bound lies beyond the closed door, so the player is expected to use up all 80 frames
  // pushing against it.
  strafe_until(lv::kPadCRight, door_east, 80);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(state_of(lv::kSlotDoor), 0) << "closed";
  EXPECT_LT(g.read(player(), Actor::position[0]), door_west) << "the closed door holds the player back";
  // Together with the line above this leaves a band 60 units wide west of the door, which also
  // rules out a player who stopped well before reaching it.
  EXPECT_GT(g.read(player(), Actor::position[0]), door_west - 60.0f) << "at the door";

  // West past the switch: the player steps through its trigger and presses it.
  strafe_until(lv::kPadCLeft, lv::kSwitchAt[0] - 100.0f, 120);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(state_of(lv::kSlotTrigger), 1) << "the trigger was entered";
  EXPECT_EQ(state_of(lv::kSlotSwitch), 0) << "the switch is on";
  EXPECT_EQ(state_of(lv::kSlotDoor), 1) << "the door opens";

  strafe_until(lv::kPadCRight, door_east + 50.0f, 150);
  ASSERT_EQ(faults(), "");
  // This is the same bound the walk was given, so it fails if the 150 frames ran out first.
  EXPECT_GT(g.read(player(), Actor::position[0]), door_east + 50.0f) << "the open door lets the player through";
}

}  // namespace
