// Weapon pickup and character switching: the shared roster's carrier search,
// the switch of the viewing player's character, the weapon step and the
// refusals, alone and through the ammo pickup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/records/player/player.h"
#include "game/screen/view.h"
#include "tests/behaviour/support/pickup_fixture.h"
#include "tests/support/data_image.h"

namespace {

using namespace game::behaviour;
using game::player::Player;
using game::guest::call_guest;
using V = std::vector<std::string>;

// Runs the weapon pickup that can change the player's character, directly and through the ammo
// pickup. SwitchScene writes the item definitions and builds the expected log lines; both fixtures
// call its set_up after PickupTest's own. A test arranges the roster, the held weapon and the
// ammo, takes the item, and then compares the returned 1 or 0, the player's fields and the service
// calls recorded in the log. The order of those lines matters, as it shows how far the search went
// before it ended.
constexpr int16_t kType = 5207;
constexpr int16_t kSlot = 5;

std::string hex(uint32_t v) { return behaviourtest::word_text('x', v); }

// The character-switch tests' scene on the pickup fixture holding it: a
// switch definition (d) for the weapon slot with its give text, player 0
// holding slot 2.
struct SwitchScene {
  // Keeps a reference to the fixture that holds it, so the scene must not outlive that fixture.
  explicit SwitchScene(behaviourtest::PickupTest& fixture) : fx(fixture) {}
  behaviourtest::PickupTest& fx;
  void set_up() {
    tftest::DataImageWriter w(fx.g);
    // The two pickups get different durations, so a logged message tells which of them showed it.
    w.put(pickup_data::kCannotCarrySwitch, 30.0f);
    w.put(pickup_data::kCannotCarryAmmo, 40.0f);
    // Slot 5 uses ammo index 6 with a maximum of 100; the definition below gives 20 with the
    // weapon.
    fx.weapon(kSlot, 6, 100);
    d = fx.define(0, kSlot, kType, sym::character_switch);
    fx.g.write(d, ItemDefinition::weapon_slot, kSlot);
    fx.g.write(d, ItemDefinition::weapon_ammo_index, int16_t{6});
    fx.g.write(d, ItemDefinition::weapon_ammo, int16_t{20});
    text = fx.give_text(d);
    // The held slot decides whether a new weapon counts as better: 5 is above 2, so by default the
    // weapon is selected.
    hold(0, 2);
    fx.g.write(fx.p(0), Player::character_type, 103);
  }
  void hold(size_t player, int16_t slot) { fx.g.write(fx.p(player), Player::weapon_in_hand, slot); }
  // Answers 1 when the item was taken and 0 when it was refused.
  uint32_t take(size_t player = 0) { return call_guest<uint32_t>(fx.g, sym::character_switch, fx.p(player), d); }
  // The owned flags are one byte per slot, so the slot number is added to the field's offset
  // directly.
  uint8_t owned(size_t player, int slot) const {
    return fx.g.u8(fx.p(player) + Player::weapons_owned.off + static_cast<uint32_t>(slot));
  }
  std::string flash(size_t player = 0) const { return "flash " + hex(fx.view(player)) + " 192 50 50 255 0 0 2"; }
  std::string keyed(float duration, size_t player = 0) const {
    return "keyed " + hex(game::screen::Screen::base) + " " + hex(fx.view(player)) + " " + hex(fx.kCannotCarry) +
           " 39030 " + behaviourtest::float_text(duration);
  }
  static std::string type() { return std::to_string(kType); }
  uint32_t d = 0, text = 0;
};

class CharacterSwitchTest : public behaviourtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    scene.set_up();
  }
  // Must stand before the two references below, which bind to its members. They show the values
  // that set_up writes later.
  SwitchScene scene{*this};
  decltype(SwitchScene::d)& d = scene.d;
  decltype(SwitchScene::text)& text = scene.text;
};

TEST_F(CharacterSwitchTest, SeparateCharactersReadNoRoster) {
  separate_characters(true);
  // 90 + 20 would be 110, which the maximum cuts to 100.
  set_ammo(0, 6, 90);
  EXPECT_EQ(scene.take(), 1u);
  EXPECT_EQ(lines(), V{scene.flash()}) << "selected, so no text";
  EXPECT_EQ(scene.owned(0, kSlot), 1u);
  EXPECT_EQ(g.read(p(), Player::selected_weapon), kSlot);
  EXPECT_EQ(ammo(0, 6), 100) << "clamped";
}

TEST_F(CharacterSwitchTest, AWeaponTheRosterHoldsSkipsTheSearch) {
  // The weapon is already in a roster entry, so the log shows the lookup alone and nothing is
  // added. The held slot 7 is above 5, which is why the text appears and the weapon is not
  // selected.
  carried[2] = {kType, -1};
  scene.hold(0, 7);
  EXPECT_EQ(scene.take(), 1u);
  EXPECT_EQ(lines(), (V{"find_entry " + scene.type(), scene.flash(),
                        "text " + hex(game::screen::Screen::base) + " " + hex(view()) + " " + hex(text)}));
  EXPECT_EQ(g.read(p(), Player::selected_weapon), 0) << "not above the held slot";
  EXPECT_EQ(g.read(p(), Player::character_type), 103);
}

TEST_F(CharacterSwitchTest, AFullSlotPassesTheWeaponOnAndABetterWeaponSwitchesTheCharacter) {
  // Character 103 has roster index 0, and both of its places are taken. The search goes on to 104
  // at index 3, which has room, and the player becomes that character because slot 5 beats the
  // held slot 2.
  carried[0] = {1, 2};  // 103's
  EXPECT_EQ(scene.take(), 1u);
  EXPECT_EQ(lines(),
            (V{"find_entry " + scene.type(), "find_character 103", "add_entry 0 " + scene.type(), "find_character 104",
               "add_entry 3 " + scene.type(), "character_line 104 0", "find_character 104", scene.flash()}));
  EXPECT_EQ(carried[3][0], kType);
  EXPECT_EQ(g.read(p(), Player::character_type), 104);
  EXPECT_EQ(g.read(p(), Player::character), 3);
  EXPECT_EQ(scene.owned(0, kSlot), 1u);
  EXPECT_EQ(g.read(p(), Player::selected_weapon), kSlot);
}

TEST_F(CharacterSwitchTest, AWeaponNoBetterThanTheHeldOneLeavesTheCharacter) {
  carried[0] = {1, 2};
  // An equal slot is not better. The weapon still goes to the next character with room, but the
  // player stays 103 and gets the text instead.
  scene.hold(0, kSlot);
  EXPECT_EQ(scene.take(), 1u);
  EXPECT_EQ(carried[3][0], kType);
  EXPECT_EQ(g.read(p(), Player::character_type), 103);
  EXPECT_EQ(lines().back(), "text " + hex(game::screen::Screen::base) + " " + hex(view()) + " " + hex(text));
  EXPECT_EQ(log.count("character_line 104 0"), 0);
}

TEST_F(CharacterSwitchTest, TheViewingPlayersCharacterCyclesButTheTakingPlayersIndexIsWritten) {
  g.write(p(0), Player::view, 0u);  // P has no View: Q is the second player
  g.write(p(1), Player::character_type, 103);
  g.write(p(0), Player::character_type, 102);
  g.write(p(1), Player::character, int16_t{0});
  carried[0] = {1, 2};
  // The search starts from Q's 103, whose entry is full, and reaches 104 at index 3. Q gets the
  // new character type while the index 3 lands in P, so afterwards the two fields of each player
  // no longer belong together.
  EXPECT_EQ(scene.take(0), 1u);
  EXPECT_EQ(g.read(p(1), Player::character_type), 104) << "Q becomes 104";
  EXPECT_EQ(g.read(p(1), Player::character), 0) << "Q's roster index stays";
  EXPECT_EQ(g.read(p(0), Player::character_type), 102) << "P keeps its character";
  EXPECT_EQ(g.read(p(0), Player::character), 3) << "P's roster index is 104's";
}

TEST_F(CharacterSwitchTest, NoRoomAnywhereShowsTheKeyedMessage) {
  // With both places of each entry filled, the search goes round without finding room. The second
  // pass shows that a refusal leaves nothing behind that would change the next attempt.
  carried = {{{1, 2}, {3, 4}, {6, 7}, {8, 9}}};
  for (int k = 0; k < 2; k++) {
    log.clear();
    EXPECT_EQ(scene.take(), 0u);
    EXPECT_EQ(lines().back(), scene.keyed(30.0f)) << "refreshed by its key when repeated";
    EXPECT_EQ(log.count("add_entry 3 " + scene.type()), 1);
  }
  EXPECT_EQ(scene.owned(0, kSlot), 0u);
  EXPECT_EQ(g.read(p(), Player::character_type), 103);
  // With neither player holding a View, there is no character to start the search from: the log
  // goes from the lookup straight to the message, whose view is 0.
  g.write(p(0), Player::view, 0u);
  g.write(p(1), Player::view, 0u);
  log.clear();
  EXPECT_EQ(scene.take(), 0u);
  EXPECT_EQ(lines(), (V{"find_entry " + scene.type(),
                        "keyed " + hex(game::screen::Screen::base) + " 0 " + hex(kCannotCarry) + " 39030 30"}))
      << "no player with a View: refused at once";
}

TEST_F(CharacterSwitchTest, ACharacterOutsideTheCycleEndsWithoutAMessage) {
  carried[0] = {1, 2};
  // Character 7 has no roster entry, so the lookup gives -1, the add fails for that index, and
  // there is no next character to try.
  g.write(p(0), Player::character_type, 7);
  EXPECT_EQ(scene.take(), 0u);
  EXPECT_EQ(lines(), (V{"find_entry " + scene.type(), "find_character 7", "add_entry -1 " + scene.type()}));
  EXPECT_EQ(scene.owned(0, kSlot), 0u);
}

TEST_F(CharacterSwitchTest, AWeaponOfAmmoIndexOneOrFourAnswersByItsAmmoWithoutFeedback) {
  separate_characters(true);
  // Moves the slot to ammo index 1 with a maximum of 10, to match the definition changed below.
  weapon(kSlot, 1, 10);
  g.write(d, ItemDefinition::weapon_ammo_index, int16_t{1});
  set_ammo(0, 1, 10);
  EXPECT_EQ(scene.take(), 0u) << "full: refused";
  EXPECT_EQ(scene.owned(0, kSlot), 1u) << "yet marked owned";
  EXPECT_TRUE(lines().empty());
  // 4 + 20 is cut to 10. Because some ammo fitted, the answer is 1, but neither flash nor text is
  // logged.
  set_ammo(0, 1, 4);
  EXPECT_EQ(scene.take(), 1u);
  EXPECT_EQ(ammo(0, 1), 10);
  EXPECT_TRUE(lines().empty());
}

// Adds a weapon of type 5202 that brings 6 rounds of ammo index 1, and an ammo item that gives 3
// of the same index. The shared index is what leads the ammo pickup to that weapon.
class AmmoWithWeaponTest : public behaviourtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    scene.set_up();
    weapon(1, 1, 10);
    const uint32_t a1 = define(0, 1, 5202, sym::character_switch);
    g.write(a1, ItemDefinition::weapon_slot, int16_t{1});
    g.write(a1, ItemDefinition::weapon_ammo_index, int16_t{1});
    g.write(a1, ItemDefinition::weapon_ammo, int16_t{6});
    ammo_item = define(1, 0, 60, sym::pickup_ammo);
    g.write(ammo_item, ItemDefinition::ammo_index, int16_t{1});
    g.write(ammo_item, ItemDefinition::amount, int16_t{3});
  }
  uint32_t take_ammo() { return call_guest<uint32_t>(g, sym::pickup_ammo, p(), ammo_item); }
  uint32_t ammo_item = 0;
  SwitchScene scene{*this};
};

TEST_F(AmmoWithWeaponTest, FullAmmoMarksTheWeaponOwnedYetRefusesWithTheAmmoMessage) {
  // At the maximum of 10 nothing fits. The weapon step marks the slot owned without showing
  // anything itself, so the one refusal seen has the ammo pickup's duration of 40 and not 30.
  set_ammo(0, 1, 10);
  EXPECT_EQ(take_ammo(), 0u);
  EXPECT_EQ(scene.owned(0, 1), 1u);
  EXPECT_EQ(lines().back(), scene.keyed(40.0f));
  EXPECT_EQ(log.count(scene.keyed(30.0f)), 0);
  EXPECT_EQ(ammo(0, 1), 10);
}

TEST_F(AmmoWithWeaponTest, TheWeaponsOwnAmmoIsTakenBackAndTheItemsAmountAdded) {
  // The weapon step raises 2 to 8 with its own 6, which is undone before the item's 3 are added.
  // The second take starts from 5 and ends at 8, as the weapon is now in the roster.
  set_ammo(0, 1, 2);
  EXPECT_EQ(take_ammo(), 1u);
  EXPECT_EQ(ammo(0, 1), 5) << "2, not 2 + 6, then + 3";
  EXPECT_EQ(carried[0][0], 5202);
  EXPECT_EQ(lines().back(), scene.flash());
  log.clear();
  EXPECT_EQ(take_ammo(), 1u) << "a carried weapon: the roster step is skipped";
  EXPECT_EQ(ammo(0, 1), 8);
  EXPECT_EQ(lines(), (V{"find_entry 5202", scene.flash()}));
}

TEST_F(AmmoWithWeaponTest, NoRoomForTheWeaponRefusesTheAmmo) {
  carried = {{{1, 2}, {3, 4}, {6, 7}, {8, 9}}};
  set_ammo(0, 1, 2);
  EXPECT_EQ(take_ammo(), 0u);
  // The refusal comes right after the check for an open slot: no add is tried and the ammo stays
  // at 2, so the item's 3 are not given without the weapon.
  EXPECT_EQ(lines(), (V{"find_entry 5202", "open_slot", scene.keyed(40.0f)}));
  EXPECT_EQ(ammo(0, 1), 2);
}

}  // namespace
