// The player in the level's pool beyond the route's swim across it: down to
// the pool's floor with the view pitched down, the breath that runs out
// there and hurts, and the swim back up to the surface.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/records/player/player.h"
#include "tests/testcart/support/level_play.h"

namespace {

using namespace leveltest;
using game::player::Player;

constexpr int16_t kSurface = 8, kSurfaceMoving = 9, kUnder = 10, kUnderMoving = 11;
// The look axis at its full reach: the stick pulled back pitches the view
// down, pushed ahead up.
constexpr int8_t kStickDown = -80, kStickUp = 80;

class CombatSwimTest : public LevelCartTest {
 protected:
  int16_t state() const { return g.read(player(), Player::state); }
  bool surface() const { return state() == kSurface || state() == kSurfaceMoving; }
  bool under() const { return state() == kUnder || state() == kUnderMoving; }
  float y() const { return g.read(player(), Actor::position[1]); }
  // In play at the pool's north rim, walked in and down its side, then
  // still for a second: the liquid closes over it.
  void swim_in_pool() {
    play();
    place_player(800.0f, static_cast<float>(lv::kPoolMinZ) - 60.0f, lv::kPlayerHeading);
    for (int f = 0; f < 200 && faults().empty() && !surface(); f++) frame({lv::kPadCDown, 0, 0, 1});
    for (int f = 0; f < 30 && faults().empty(); f++) frame({0, 0, 0, 1});
    ASSERT_EQ(faults(), "");
    ASSERT_TRUE(under()) << "state " << state();
  }
  // Swimming ahead (C-up) with the look axis held; returns the lowest height reached.
  float swim(int8_t look, int frames) {
    float lowest = y();
    for (int f = 0; f < frames && faults().empty(); f++) {
      frame({lv::kPadCUp, 0, look, 1});
      lowest = std::min(lowest, y());
    }
    return lowest;
  }
};

TEST_F(CombatSwimTest, SwimmingOnWithTheViewDownGoesDownToThePoolsFloor) {
  swim_in_pool();
  if (HasFatalFailure()) return;
  const float start = y();
  const float lowest = swim(kStickDown, 60);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(state(), kUnderMoving);
  EXPECT_GT(g.read(player(), Player::look_pitch), 0.5f) << "pitched down to the look range's end";
  EXPECT_LT(y(), start - 30.0f) << "down into the pool";
  EXPECT_NEAR(lowest, static_cast<float>(lv::kPoolFloor), 1.0f) << "on its floor, never through it";
}

TEST_F(CombatSwimTest, UnderWaterTheBreathRunsOutAndHurts) {
  swim_in_pool();
  if (HasFatalFailure()) return;
  swim(kStickDown, 60);
  const int16_t hp0 = g.read(player(), Player::hit_points);
  int frames = 0;
  for (; frames < 400 && faults().empty() && g.read(player(), Player::hit_points) == hp0; frames++)
    frame({0, 0, kStickDown, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(under());
  EXPECT_LT(g.read(player(), Player::hit_points), hp0) << "drowning hurts";
  EXPECT_GT(frames, 200) << "only once the breath (ten seconds) is out";
  EXPECT_NE(g.read(player(), Player::drowning), 0);
}

TEST_F(CombatSwimTest, SwimmingOnWithTheViewUpComesBackToTheSurface) {
  swim_in_pool();
  if (HasFatalFailure()) return;
  swim(kStickDown, 60);
  const float deep = y();
  bool surfaced = false;
  for (int f = 0; f < 120 && faults().empty() && !surfaced; f++) {
    frame({lv::kPadCUp, 0, kStickUp, 1});
    surfaced = state() == kSurfaceMoving;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(surfaced) << "state " << state();
  EXPECT_GT(y(), deep + 30.0f);
  EXPECT_LT(g.read(player(), Player::look_pitch), -0.5f);
}

}  // namespace
