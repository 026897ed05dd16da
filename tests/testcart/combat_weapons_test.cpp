// The weapons on the cartridge's level, with the real game: a weapon taken
// through its world item's handler, raised by the held item, fired with the
// fire button through its clip's fire message (the fire clips' tracks are
// stored compressed, so every shot plays a decoded clip to its end), and its
// shot flying as a model object into the creature, whose hit points it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/behaviour/pickups.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player_records.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/combat.h"

namespace {

using namespace leveltest;
namespace cb = testcart::combat;
using game::actor::ActorStateController;
using game::player::ObjectInstance;
using game::player::ObjectPool;
using game::player::Player;

constexpr uint16_t kPadZ = 0x2000;    // the fire button
constexpr uint16_t kPadA = 0x8000;    // the next weapon
constexpr uint16_t kPadDUp = 0x0800;  // a mode key: the alternate fire
constexpr int kBurst = 40;            // frames of a held trigger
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
  // Takes the weapon of `slot` and frames until it is raised in the hand.
  void arm(int32_t slot) {
    ASSERT_EQ(take_weapon(slot), 1u);
    for (int f = 0; f < 60 && faults().empty() && g.read(player(), Player::weapon_in_hand) != slot; f++)
      frame({0, 0, 0, 1});
    frame({0, 0, 0, 1});
    ASSERT_EQ(faults(), "");
    ASSERT_EQ(g.read(player(), Player::weapon_in_hand), slot);
  }
  // A frame with the buttons pressed, then one with them released.
  void press(uint16_t buttons) {
    frame({buttons, 0, 0, 1});
    frame({0, 0, 0, 1});
  }
  // Frames with `buttons` held; returns the shots of `type` seen spawning.
  int count_shots(uint16_t buttons, int frames, int16_t type) {
    std::vector<uint32_t> seen;
    for (int f = 0; f < frames && faults().empty(); f++) {
      frame({buttons, 0, 0, 1});
      for (uint32_t o : objects_of(type))
        if (g.read(o, ObjectInstance::age) <= 1.0f && std::find(seen.begin(), seen.end(), o) == seen.end())
          seen.push_back(o);
    }
    return static_cast<int>(seen.size());
  }
  int16_t ammo(int32_t slot) const { return g.read(player(), Player::ammo[cb::kWeapons[slot].ammo_index]); }
  uint32_t aim(guest::Field<int32_t> f) const {
    return static_cast<uint32_t>(g.read(player() + Player::aim_marker, f));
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

// Every weapon fires its primary shot while the trigger is held, spending
// its ammunition; the firing families differ in how often.
struct FireCase {
  const char* name;
  int32_t slot;
  int min_shots;
};
class CombatWeaponFireTest : public CombatWeaponsTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(CombatWeaponFireTest, FiresItsShotWhileTheTriggerIsHeld) {
  const FireCase& c = GetParam();
  play_facing_creature(800.0f);
  arm(c.slot);
  if (HasFatalFailure()) return;
  const int16_t before = ammo(c.slot);
  const int shots = count_shots(kPadZ, kBurst, cb::kWeapons[c.slot].shots[0]);
  ASSERT_EQ(faults(), "");
  EXPECT_GE(shots, c.min_shots);
  EXPECT_LT(ammo(c.slot), before) << "rounds spent";
}

INSTANTIATE_TEST_SUITE_P(Slots, CombatWeaponFireTest,
                         ::testing::Values(FireCase{"OneFireState", 1, 3}, FireCase{"ToggledAlternate", 2, 3},
                                           FireCase{"SpinUpStream", 3, 3}, FireCase{"HitWindowSwing", 4, 3},
                                           FireCase{"AlternateNeedsThree", 5, 3}, FireCase{"HeldPlain", 6, 1},
                                           FireCase{"TimeMetered", 7, 1}, FireCase{"Aimed", 8, 3}),
                         [](const ::testing::TestParamInfo<FireCase>& i) { return std::string(i.param.name); });

TEST_F(CombatWeaponsTest, AModeKeyTogglesTheAlternateFireAndItsHeavyShot) {
  play_facing_creature(800.0f);
  arm(2);
  if (HasFatalFailure()) return;
  press(kPadDUp);
  EXPECT_NE(g.read(player(), Player::ammo_icon_frame), 0u) << "toggled on";
  EXPECT_EQ(count_shots(kPadZ, kBurst, cb::kShotBolt), 0) << "no primary shot";
  frame({0, 0, 0, 1});
  frame({0, 0, 0, 1});
  EXPECT_GE(count_shots(kPadZ, kBurst, cb::kShotHeavy), 1) << "the alternate fires the heavy shot";
  ASSERT_EQ(faults(), "");
}

TEST_F(CombatWeaponsTest, TheNextWeaponButtonCyclesThroughTheOwnedWeapons) {
  play_facing_creature(800.0f);
  arm(1);
  if (HasFatalFailure()) return;
  press(kPadA);
  EXPECT_EQ(g.read(player(), Player::selected_weapon), 0) << "past the last owned weapon, round to the hands";
  for (int f = 0; f < 60 && faults().empty() && g.read(player(), Player::weapon_in_hand) != 0; f++) frame({0, 0, 0, 1});
  EXPECT_EQ(g.read(player(), Player::weapon_in_hand), 0);
  press(kPadA);
  EXPECT_EQ(g.read(player(), Player::selected_weapon), 1);
  ASSERT_EQ(faults(), "");
}

// The one character carries its hands and one weapon: a second weapon finds
// no room in the roster and stays in the world.
TEST_F(CombatWeaponsTest, ASecondWeaponFindsNoRoomWithTheOneCharacter) {
  play_facing_creature(800.0f);
  arm(1);
  if (HasFatalFailure()) return;
  EXPECT_EQ(take_weapon(3), 0u);
  EXPECT_EQ(g.read(player(), Player::weapons_owned[3]), 0);
  EXPECT_EQ(g.read(player(), Player::selected_weapon), 1);
  EXPECT_EQ(ammo(3), 0);
}

// The aimed weapon's marker acquires the creature ahead, locks it after the
// lock time, and its shots carry the locked target.
TEST_F(CombatWeaponsTest, TheAimedWeaponLocksTheCreatureAheadAndItsShotsCarryTheTarget) {
  using game::player::AimMarker;
  play_facing_creature(900.0f);
  arm(8);
  if (HasFatalFailure()) return;
  const uint32_t creature = actor(lv::kSlotCreature);
  EXPECT_EQ(aim(AimMarker::state), static_cast<uint32_t>(game::player::kAimAcquiring)) << "not locked at once";
  for (int f = 0; f < 90 && faults().empty() && aim(AimMarker::state) != game::player::kAimLocked; f++)
    frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(aim(AimMarker::state), static_cast<uint32_t>(game::player::kAimLocked));
  frame({0, 0, 0, 1});  // the locked state takes the target at its next update
  EXPECT_EQ(g.read(player() + Player::aim_marker, AimMarker::target), creature);
  EXPECT_EQ(aim(AimMarker::second_image), static_cast<uint32_t>(cb::kLockImage)) << "the lock-on marker";
  EXPECT_EQ(aim(AimMarker::first_image), static_cast<uint32_t>(cb::kLockFoundImage));

  std::vector<uint32_t> bolts;
  for (int f = 0; f < 10 && faults().empty() && bolts.empty(); f++) {
    frame({kPadZ, 0, 0, 1});
    bolts = objects_of(cb::kShotBolt);
  }
  ASSERT_EQ(bolts.size(), 1u);
  EXPECT_EQ(g.read(bolts[0], ObjectInstance::target), creature) << "the shot knows its target";
}

}  // namespace
