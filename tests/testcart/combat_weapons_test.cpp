// The weapons on the cartridge's level, with the real game: a weapon taken
// through its world item's handler, raised by the held item, fired with the
// fire button through its clip's fire message, and its shot flying as a
// model object into the creature, whose hit points it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/behaviour/pickups.h"
#include "game/records/player/object_records.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/combat.h"

namespace {

using namespace leveltest;
namespace cb = testcart::combat;
using game::actor::ActorStateController;
using game::player::ObjectInstance;
using game::player::ObjectPool;
using game::player::Player;

constexpr uint16_t kPadZ = 0x2000;  // the fire button
constexpr float kFacingWest = 1.5707964f;

class CombatWeaponsTest : public LevelCartTest {
 protected:
  // The level in play, the player `distance` east of the creature facing it.
  void play_facing_creature(float distance) {
    play();
    place_player(lv::kCreatureAt[0] + distance, lv::kCreatureAt[1], kFacingWest);
  }
  // The world item of `slot` taken by the player through its handler.
  uint32_t take_weapon(int32_t slot) {
    uint32_t accepted = 0;
    on_main([&](Guest& tg) {
      accepted = call_guest<uint32_t>(tg, sym::character_switch, player(), game::behaviour::weapon_item(slot));
    });
    return accepted;
  }
  int16_t held_state() const {
    return static_cast<int16_t>(g.read(player() + Player::held + Actor::controller, ActorStateController::state));
  }
  // The live model objects of a type, on any of the pool's active lists.
  std::vector<uint32_t> objects_of(int16_t type) const {
    std::vector<uint32_t> found;
    for (uint32_t l = 0; l < ObjectPool::kActiveLists; l++)
      for (uint32_t o = g.read(ObjectPool::base + ObjectPool::active_list(l), game::kernel::ListHeader::head); o != 0;
           o = g.read(o, ObjectInstance::link_next))
        if (g.read(o, ObjectInstance::type_id) == static_cast<uint16_t>(type)) found.push_back(o);
    return found;
  }
  int16_t creature_hit_points() const {
    return static_cast<int16_t>(g.read(actor(lv::kSlotCreature) + Actor::controller, ActorStateController::hit_points));
  }
};

TEST_F(CombatWeaponsTest, ATakenWeaponIsOwnedSelectedAndRaisedWithItsAmmunition) {
  play_facing_creature(900.0f);
  const uint32_t p = player();
  ASSERT_EQ(take_weapon(1), 1u);
  EXPECT_EQ(g.read(p, Player::weapons_owned[1]), 1);
  EXPECT_EQ(g.read(p, Player::selected_weapon), 1) << "a weapon above the one in hand is selected";
  EXPECT_EQ(g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]), cb::kWeapons[1].ammo_given);

  // The bare hands are put away, then the new weapon comes up.
  bool put_away = false;
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::weapon_in_hand) != 1; f++) {
    frame({0, 0, 0, 1});
    put_away |= held_state() == 1;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(put_away);
  EXPECT_EQ(g.read(p, Player::weapon_in_hand), 1);
  frame({0, 0, 0, 1});
  EXPECT_EQ(held_state(), 0) << "raised, and ready while the player stands";
}

TEST_F(CombatWeaponsTest, TheFireButtonShootsABoltThatFliesIntoTheCreature) {
  play_facing_creature(700.0f);
  const uint32_t p = player();
  ASSERT_EQ(take_weapon(1), 1u);
  for (int f = 0; f < 60 && faults().empty() && g.read(p, Player::weapon_in_hand) != 1; f++) frame({0, 0, 0, 1});
  frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  const int16_t ammo0 = g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]);
  const int16_t hp0 = creature_hit_points();

  // One press: the fire state's clip sends the fire message at its frame.
  std::vector<uint32_t> bolts;
  for (int f = 0; f < 3 + cb::kFireFrame * 2 && faults().empty() && bolts.empty(); f++) {
    frame({kPadZ, 0, 0, 1});
    bolts = objects_of(cb::kShotBolt);
  }
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(bolts.size(), 1u) << "one shot";
  EXPECT_EQ(g.read(p, Player::ammo[cb::kWeapons[1].ammo_index]), ammo0 - 1) << "a round spent";
  const uint32_t bolt = bolts[0];
  EXPECT_NEAR(g.read(bolt, ObjectInstance::pos[0]), g.read(p, Actor::position[0]) - cb::kMuzzleAhead, 1.0f)
      << "from the muzzle, ahead of the player";
  EXPECT_GT(g.read(bolt, ObjectInstance::pos[1]), 0.0f);
  EXPECT_LT(g.read(bolt, ObjectInstance::pos[1]), 90.0f) << "at the creature's height";
  EXPECT_LT(g.read(bolt, ObjectInstance::vel[0]), -cb::kBoltSpeed * 0.9f) << "flying west, at its speed";
  EXPECT_NEAR(g.read(bolt, ObjectInstance::vel[2]), 0.0f, 1.0f);

  // It flies on until it meets the creature, which takes its damage.
  for (int f = 0; f < 60 && faults().empty() && creature_hit_points() == hp0; f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(creature_hit_points(), hp0 - cb::kBoltDamage);
  EXPECT_TRUE(objects_of(cb::kShotBolt).empty()) << "the bolt is gone with its hit";
}

}  // namespace
