// The combat yard with the real game: the player walks over a weapon's world
// item and takes it, then shoots the creature ahead until it falls.
#include <gtest/gtest.h>

#include "game/records/player/player.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/combat_level.h"

namespace {

using namespace leveltest;
namespace cb = testcart::combat;
namespace yd = testcart::combat::yard;
using game::actor::ActorStateController;
using game::player::Player;

constexpr uint16_t kPadZ = 0x2000;  // fire
constexpr int8_t kCreatureDying = 40;
constexpr float kFacingEast = -1.5707964f;  // an actor of heading h faces (-sin h, -cos h)

class CombatYardTest : public LevelCartTest {
 protected:
  void SetUp() override {
    LevelCartTest::SetUp();
    play(yd::kLevelId, static_cast<uint32_t>(yd::kLevelCode));
  }
  uint32_t creature() const { return actor(yd::kSlotCreature); }
  int16_t creature_hit_points() const {
    return static_cast<int16_t>(g.read(creature() + Actor::controller, ActorStateController::hit_points));
  }
};

TEST_F(CombatYardTest, TheYardStartsWithThePlayerAndItsCreature) {
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::level_id), yd::kLevelId);
  EXPECT_NEAR(g.read(player(), Actor::position[0]), yd::kPlayerStart[0], 1.0f);
  EXPECT_NEAR(g.read(player(), Actor::position[2]), yd::kPlayerStart[1], 1.0f);
  EXPECT_NEAR(g.read(creature(), Actor::position[0]), yd::kCreatureAt[0], 1.0f);
}

TEST_F(CombatYardTest, AWalkOverTheWeaponsItemTakesItAndItsShotsKillTheCreature) {
  const uint32_t p = player();
  g.write(p, Actor::heading, kFacingEast);
  // East along the floor over the bolter's world item (C-up walks ahead).
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::weapons_owned[1]) == 0; f++)
    frame({lv::kPadCUp, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(g.read(p, Player::weapons_owned[1]), 1) << "taken on the way, at x " << g.read(p, Actor::position[0]);
  EXPECT_EQ(g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]), cb::kWeapons[1].ammo_given);
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::weapon_in_hand) != 1; f++) frame({0, 0, 0, 1});
  ASSERT_EQ(g.read(p, Player::weapon_in_hand), 1);
  // On over the seeker's: the one character has no room for it, and it stays.
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Actor::position[0]) < yd::kSeekerAt[0] + 60.0f; f++)
    frame({lv::kPadCUp, 0, 0, 1});
  EXPECT_EQ(g.read(p, Player::weapons_owned[8]), 0);
  EXPECT_EQ(g.read(p, Player::weapon_in_hand), 1);

  // Three bolts of ten: the creature's thirty hit points are gone.
  for (int f = 0; f < 300 && faults().empty() && creature_hit_points() > 0; f++) frame({kPadZ, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(creature_hit_points(), 0);
  EXPECT_EQ(g.read(creature() + Actor::controller, ActorStateController::state), kCreatureDying);
  EXPECT_EQ(g.read(creature() + Actor::controller, ActorStateController::last_hitter), p) << "the player's bolts";
  EXPECT_LT(g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]), cb::kWeapons[1].ammo_given - 2);
}

// The bolter's rounds lie behind the start: taken once the bolter is owned
// and below its most, they add their amount.
TEST_F(CombatYardTest, TheAmmunitionBehindTheStartTopsUpTheBolter) {
  const uint32_t p = player();
  g.write(p, Actor::heading, kFacingEast);
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::weapons_owned[1]) == 0; f++)
    frame({lv::kPadCUp, 0, 0, 1});
  ASSERT_EQ(g.read(p, Player::weapons_owned[1]), 1);
  const int16_t before = g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]);
  // Back west past the start (C-down walks backward), then south onto the rounds.
  for (int f = 0; f < 120 && faults().empty() && g.read(p, Actor::position[0]) > yd::kAmmoAt[0]; f++)
    frame({lv::kPadCDown, 0, 0, 1});
  g.write(p, Actor::heading, 0.0f);
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]) == before; f++)
    frame({lv::kPadCUp, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]), before + cb::kBolterAmmoAmount);
}

}  // namespace
