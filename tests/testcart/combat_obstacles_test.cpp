// The combat yard's obstacles with the real game: a box and a drum (box
// actors of the box and cylinder shapes) stop a player walking into their
// sides, carry one that jumps onto their tops, and a turned box turns a
// walk along its face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/testcart/support/level_play.h"
#include "tools/testcart/combat_level.h"

namespace {

using namespace leveltest;
namespace yd = testcart::combat::yard;

constexpr float kPlayerRadius = 30.0f;  // the player's collision cylinder

struct Obstacle {
  std::string name;
  uint32_t slot;
  std::array<float, 2> at;
  float reach;  // from its position to its side, grown by the player's cylinder
  float top;
};
// A box grows by half the player's radius (a player's own rule), a drum by all of it.
const Obstacle kObstacles[] = {
    {"Box", yd::kSlotBox, yd::kBoxAt, yd::kBoxSize / 2 + kPlayerRadius / 2, yd::kBoxHeight},
    {"Drum", yd::kSlotDrum, yd::kDrumAt, yd::kDrumRadius + kPlayerRadius, yd::kDrumHeight},
};

class CombatObstaclesTest : public LevelCartTest, public ::testing::WithParamInterface<Obstacle> {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    play(yd::kLevelId, static_cast<uint32_t>(yd::kLevelCode));
  }
  float at(uint32_t k) const { return g.read(player(), Actor::position[k]); }
};

TEST_P(CombatObstaclesTest, AWalkIntoItsSideStopsAtTheSide) {
  const Obstacle& o = GetParam();
  place_player(o.at[0], o.at[1] + 200.0f, 0.0f);  // facing -z, toward it
  for (int f = 0; f < 60 && faults().empty(); f++) frame({lv::kPadCUp, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_NEAR(at(2), o.at[1] + o.reach, 1.0f) << "held at its side";
  EXPECT_FLOAT_EQ(at(0), o.at[0]) << "a head-on walk does not slide";
  EXPECT_FLOAT_EQ(at(1), 0.0f) << "still on the floor";
}

TEST_P(CombatObstaclesTest, AJumpLandsOnItsTopAndTheWalkGoesOnOverIt) {
  const Obstacle& o = GetParam();
  const uint32_t p = player(), obstacle = actor(o.slot);
  place_player(o.at[0], o.at[1] + o.reach + 45.0f, 0.0f);
  bool landed = false;
  float lowest_on_top = 1.0e9f;
  for (int f = 0; f < 60 && faults().empty() && !(landed && g.read(p, Actor::standing_on) == 0); f++) {
    frame({static_cast<uint16_t>(lv::kPadCUp | (f < 4 ? lv::kPadR : 0)), 0, 0, 1});
    if (g.read(p, Actor::standing_on) == obstacle && g.read(p, Actor::velocity[1]) == 0.0f) {
      landed = true;
      lowest_on_top = std::fmin(lowest_on_top, at(1));
    }
  }
  ASSERT_EQ(faults(), "");
  ASSERT_TRUE(landed) << "stood on it";
  EXPECT_NEAR(lowest_on_top, o.top, 0.5f) << "on its top, not sunk into it";
  EXPECT_LT(at(2), o.at[1]) << "walked on past its middle before stepping off";
  for (int f = 0; f < 30 && faults().empty(); f++) frame({lv::kPadCUp, 0, 0, 1});
  EXPECT_FLOAT_EQ(at(1), 0.0f) << "down on the floor beyond it";
  EXPECT_LT(at(2), o.at[1] - o.reach) << "past its far side";
}

INSTANTIATE_TEST_SUITE_P(Yard, CombatObstaclesTest, ::testing::ValuesIn(kObstacles),
                         [](const auto& info) { return info.param.name; });

// The box turned an eighth: a walk at its corner slides along its face,
// never into it, and goes on past it.
TEST_F(CombatObstaclesTest, ATurnedBoxTurnsAWalkAlongItsFace) {
  const uint32_t box = actor(yd::kSlotBox);
  constexpr float kEighth = 0.7853982f;
  g.write(box, Actor::heading, kEighth);
  place_player(yd::kBoxAt[0] + 10.0f, yd::kBoxAt[1] + 200.0f, 0.0f);
  const float half = yd::kBoxSize / 2 + kPlayerRadius / 2;
  float inside = 0.0f;  // how far the walk ever got into the grown box
  for (int f = 0; f < 60 && faults().empty(); f++) {
    frame({lv::kPadCUp, 0, 0, 1});
    const float dx = at(0) - yd::kBoxAt[0], dz = at(2) - yd::kBoxAt[1];
    const float u = std::fabs(dx * std::cos(kEighth) - dz * std::sin(kEighth));
    const float v = std::fabs(dx * std::sin(kEighth) + dz * std::cos(kEighth));
    inside = std::fmax(inside, std::fmin(half - u, half - v));
  }
  ASSERT_EQ(faults(), "");
  EXPECT_LT(inside, 1.0f) << "kept outside its turned sides";
  EXPECT_GT(at(0), yd::kBoxAt[0] + half) << "turned aside along the face";
  EXPECT_LT(at(2), yd::kBoxAt[1]) << "and on past it";
}

}  // namespace
