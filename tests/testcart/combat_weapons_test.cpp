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

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/pickups.h"
#include "game/records/kernel/rumble.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player_records.h"
#include "game/records/render/dyn_lights.h"
#include "game/records/render/trail.h"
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
  // The level in play, the player `distance` east of the creature facing it;
  // the shared rumble pool set up as the controller service's start does.
  void play_facing_creature(float distance) {
    play();
    on_main([](Guest& tg) {
      call_guest(tg, sym::rumble_pool_init, game::kernel::kSharedRumblePool, game::kernel::kSharedRumbleEffects,
                 game::kernel::kSharedRumbleEffectCount);
    });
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
  // The trigger held until one bolt flies, for at most `frames` frames; the
  // bolt, or 0 unless exactly one flies.
  uint32_t fire_bolt(int frames) {
    std::vector<uint32_t> bolts;
    for (int f = 0; f < frames && faults().empty() && bolts.empty(); f++) {
      frame({kPadZ, 0, 0, 1});
      bolts = objects_of(cb::kShotBolt);
    }
    return bolts.size() == 1 ? bolts[0] : 0;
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
  // Frames with `buttons` held; returns the shots of `type` seen spawning
  // (and counts those of `also` into *also_seen).
  int count_shots(uint16_t buttons, int frames, int16_t type, int16_t also = -1, int* also_seen = nullptr) {
    std::vector<uint32_t> seen, seen_also;
    auto note = [&](int16_t t, std::vector<uint32_t>& list) {
      for (uint32_t o : objects_of(t))
        if (g.read(o, ObjectInstance::age) <= 1.0f && std::find(list.begin(), list.end(), o) == list.end())
          list.push_back(o);
    };
    for (int f = 0; f < frames && faults().empty(); f++) {
      frame({buttons, 0, 0, 1});
      note(type, seen);
      if (also != -1) note(also, seen_also);
    }
    if (also_seen != nullptr) *also_seen = static_cast<int>(seen_also.size());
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
  EXPECT_EQ(held_state(), game::behaviour::held_weapon::kStateReady) << "raised, and ready";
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

  // It flies on until it meets one of the creature's part boxes: the
  // creature takes its damage and reacts on the node it hit.
  const uint32_t cc = actor(lv::kSlotCreature) + Actor::controller;
  const uint8_t untouched = g.read(cc, ActorStateController::hit_nodes[0]);
  for (int f = 0; f < 60 && faults().empty() && creature_hit_points() == hp0; f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(creature_hit_points(), hp0 - cb::kBoltDamage);
  EXPECT_EQ(untouched, 0xFF);
  EXPECT_LT(g.read(cc, ActorStateController::hit_nodes[0]), 2) << "the body or the head";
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
                         ::testing::Values(FireCase{"FiresWhileHeld", 1, 3}, FireCase{"ToggledAlternate", 2, 3},
                                           FireCase{"AlternateNeedsThree", 3, 3}, FireCase{"SpinUpStream", 4, 3},
                                           FireCase{"HitWindowSwing", 5, 3}, FireCase{"ThreeModes", 6, 3},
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

// A flying bolt carries a point light that follows it and shines into the
// View's lights, and lays a ribbon trail of nodes behind it; both go when
// the bolt does.
TEST_F(CombatWeaponsTest, AFlyingBoltCarriesItsLightAndLaysItsTrail) {
  namespace rd = game::render;
  play_facing_creature(800.0f);
  arm(1);
  if (HasFatalFailure()) return;
  const uint32_t bolt = fire_bolt(10);
  ASSERT_NE(bolt, 0u);
  const uint32_t light = g.read(bolt, ObjectInstance::light);
  ASSERT_NE(light, 0u) << "a light slot taken at the spawn";
  frame({0, 0, 0, 1});
  frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_NE(g.read(light, rd::DynLight::on), 0) << "it shines while the bolt flies";
  EXPECT_NEAR(g.read(light, rd::DynLight::x), g.read(bolt, ObjectInstance::pos[0]), 30.0f) << "and follows it";
  EXPECT_NEAR(g.read(light, rd::DynLight::z), g.read(bolt, ObjectInstance::pos[2]), 1.0f);
  EXPECT_EQ(rd::dyn_light_data::box_count.get(g), 1) << "the frame's light box";

  // Its trail: the ModelSystem's record owned by the bolt, a node a frame.
  EXPECT_EQ(g.read(bolt, ObjectInstance::model_count), 1);
  uint32_t trail = 0;
  for (uint32_t r = g.read(rd::ModelSystem::base + rd::ModelSystem::active_records, rd::ModelList::head); r != 0;
       r = g.read(r, rd::ModelRecord::next))
    if (g.read(r, rd::ModelRecord::owner) == bolt) trail = r;
  ASSERT_NE(trail, 0u);
  frame({0, 0, 0, 1});
  frame({0, 0, 0, 1});
  const int32_t nodes = g.read(trail + rd::ModelRecord::nodes, rd::ModelList::count);
  EXPECT_GE(nodes, 2) << "nodes laid along its way";
  EXPECT_GT(g.read(trail, rd::ModelRecord::length), 20.0f) << "as long as the bolt's last steps";

  // The bolt meets the creature: its light is given back and its trail left to fade.
  for (int f = 0; f < 60 && faults().empty() && !objects_of(cb::kShotBolt).empty(); f++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(light, rd::DynLight::on), 0);
  EXPECT_EQ(g.read(trail, rd::ModelRecord::owner), 0u) << "detached";
  for (int f = 0; f < 3 * cb::kTrailNodeLife && faults().empty(); f++) frame({0, 0, 0, 1});
  bool still = false;
  for (uint32_t r = g.read(rd::ModelSystem::base + rd::ModelSystem::active_records, rd::ModelList::head); r != 0;
       r = g.read(r, rd::ModelRecord::next))
    still |= r == trail;
  EXPECT_FALSE(still) << "the faded trail's record is free again";
}

// A bolt's hit sends its blast with it: the level's rumble trigger starts an
// effect in the shared pool where it hit, felt within its radius.
TEST_F(CombatWeaponsTest, ABoltsHitRumblesWhereItHit) {
  namespace kr = game::kernel;
  play_facing_creature(700.0f);
  arm(1);
  if (HasFatalFailure()) return;
  const uint32_t pool = kr::kSharedRumblePool;
  const int32_t before = g.read(pool + kr::RumblePool::active_list, game::kernel::ListHeader::count);
  const int16_t hp0 = creature_hit_points();
  for (int f = 0; f < 60 && faults().empty() && creature_hit_points() == hp0; f++) frame({kPadZ, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  ASSERT_LT(creature_hit_points(), hp0);
  EXPECT_EQ(g.read(pool + kr::RumblePool::active_list, game::kernel::ListHeader::count), before + 1);
  const uint32_t effect = g.read(pool + kr::RumblePool::active_list, game::kernel::ListHeader::head);
  ASSERT_NE(effect, 0u);
  const uint32_t creature = actor(lv::kSlotCreature);
  EXPECT_NEAR(g.read(effect, kr::RumbleEffect::position[0]), g.read(creature, Actor::position[0]), 80.0f)
      << "at the hit";
  EXPECT_EQ(g.read(effect, kr::RumbleEffect::radius), static_cast<float>(cb::kRumbleRadius));
  const float at[3] = {g.read(effect, kr::RumbleEffect::position[0]), g.read(effect, kr::RumbleEffect::position[1]),
                       g.read(effect, kr::RumbleEffect::position[2])};
  float near = 0.0f, far = 0.0f;
  on_main([&](Guest& tg) {
    near = call_guest<float>(tg, sym::rumble_strength_at, pool, at[0], at[1], at[2] + 100.0f);
    far = call_guest<float>(tg, sym::rumble_strength_at, pool, at[0], at[1], at[2] + 2.0f * cb::kRumbleRadius);
  });
  EXPECT_GT(near, 0.0f) << "felt near it";
  EXPECT_EQ(far, 0.0f) << "not beyond its radius";
}

// The three-mode weapon fires its first kind in mode 0; a mode key changes
// to another mode its ammunition allows, whose shots are the mode's own kind
// and cost the firing code's price for it.
TEST_F(CombatWeaponsTest, TheThreeModeWeaponChangesModeAndFiresTheModesShot) {
  namespace hw = game::behaviour::held_weapon;
  play_facing_creature(800.0f);
  arm(cb::kThreeModeSlot);
  if (HasFatalFailure()) return;
  const uint32_t held = player() + Player::held, c = held + Actor::controller;
  EXPECT_EQ(g.read(held, Actor::type_id), static_cast<uint16_t>(hw::kTypeThreeMode)) << "held as its own type";
  EXPECT_EQ(g.read(c, hw::mode), 0);
  EXPECT_GE(count_shots(kPadZ, 12, cb::kWeapons[cb::kThreeModeSlot].shots[0]), 1) << "mode 0's kind";
  for (int f = 0; f < 20 && faults().empty(); f++) frame({0, 0, 0, 1});

  press(kPadDUp);  // the held item reads the input of the frame before
  EXPECT_EQ(held_state(), hw::kStateModeChange);
  const int32_t mode = g.read(c, hw::requested_mode);
  ASSERT_TRUE(mode == 1 || mode == 2) << mode;
  for (int f = 0; f < 20 && faults().empty(); f++) frame({0, 0, 0, 1});
  const int16_t before = ammo(cb::kThreeModeSlot);
  // Until a fire state's clip has played, the weapon goes on in the old mode.
  int old_mode_shots = 0;
  const int shots = count_shots(kPadZ, kBurst, cb::kWeapons[cb::kThreeModeSlot].shots[mode],
                                cb::kWeapons[cb::kThreeModeSlot].shots[0], &old_mode_shots);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(c, hw::mode), mode) << "adopted once its clip had played";
  ASSERT_GE(shots, 1) << "the mode's kind";
  EXPECT_EQ(before - ammo(cb::kThreeModeSlot), shots * (mode == 1 ? 20 : 25) + old_mode_shots)
      << "at each mode's price";
}

// The time-metered weapon spends its rounds by the time it fires, not by
// its shots; once they are gone the next weapon is chosen.
TEST_F(CombatWeaponsTest, TheTimeMeteredWeaponRunsDryAndTheNextWeaponIsChosen) {
  constexpr int32_t kMetered = 7;
  play_facing_creature(800.0f);
  arm(kMetered);
  if (HasFatalFailure()) return;
  for (int f = 0; f < 600 && faults().empty() && ammo(kMetered) > 0; f++) frame({kPadZ, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(ammo(kMetered), 0);
  frame({0, 0, 0, 1});
  EXPECT_EQ(g.read(player(), Player::selected_weapon), 0) << "back to the hands";
}

}  // namespace

namespace {

// A bolt meets the level through the triangles of its placed models: fired
// at the ledge's wall or up the slope, it ends where it meets the ground's
// model, short of where a bolt that missed would fly on to.
struct TerrainCase {
  const char* name;
  std::array<float, 2> from;
  float heading;
  int axis;     // the one the bolt flies along
  float meets;  // where the ground's model stands in its way along that axis
};
class CombatTerrainShotTest : public CombatWeaponsTest, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(CombatTerrainShotTest, ABoltEndsWhereItMeetsTheGroundsModel) {
  const TerrainCase& c = GetParam();
  play_facing_creature(900.0f);
  arm(1);
  if (HasFatalFailure()) return;
  place_player(c.from[0], c.from[1], c.heading);
  frame({0, 0, 0, 1});
  const uint32_t bolt = fire_bolt(12);
  ASSERT_NE(bolt, 0u);
  const uint32_t axis = static_cast<uint32_t>(c.axis);
  const float start = g.read(bolt, ObjectInstance::pos[axis]);
  float last = start;
  int frames = 0;
  for (; frames < 60 && faults().empty() && !objects_of(cb::kShotBolt).empty(); frames++) {
    last = g.read(bolt, ObjectInstance::pos[axis]);
    frame({0, 0, 0, 1});
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(objects_of(cb::kShotBolt).empty()) << "the bolt is gone within its life";
  const float step = cb::kBoltSpeed * 3.0f;  // the most it moves between two looks
  EXPECT_NEAR(last, c.meets, step) << "it ended at the model, from " << start << " after " << frames << " frames";
}

// The bolt flies at a creature's chest height (57 above the floor): the
// wall below the ledge (200 high) at z 850 stops it, and the slope, rising
// 1 in 4 east of x 1600, meets it at x 1828.
INSTANTIATE_TEST_SUITE_P(Ground, CombatTerrainShotTest,
                         ::testing::Values(TerrainCase{"TheLedgesWall", {2800.0f, 1100.0f}, 0.0f, 2, 850.0f},
                                           TerrainCase{"UpTheSlope", {1450.0f, 400.0f}, -1.5707964f, 0, 1828.0f}),
                         [](const ::testing::TestParamInfo<TerrainCase>& i) { return std::string(i.param.name); });

}  // namespace
