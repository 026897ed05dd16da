// The weapon inventory: ammunition query, reset, removal, the selection
// search with its character follow-up, and the select input.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/roster_slots.h"
#include "game/screen/view.h"
#include "tests/player/support/weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::controller_of;
using game::player::Player;
using game::player::RosterEntries;
using game::guest::call_guest;
using namespace playertest;

class WeaponsTest : public PlayerTest {
 protected:
  // Both benches take the fixture by reference during construction, so their set_up() calls wait
  // until the base SetUp() has run.
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
    build_manager(1, {0});
    // All nine weapons start out owned, so the search passes over a slot for want of ownership
    // only where a test has taken that weapon away.
    for (uint32_t s = 0; s < 9; s++) g.write(p, Player::weapons_owned[s], uint8_t{1});
  }
  // The direction is the step between candidates: 1 goes up through the slots and -1 goes down,
  // wrapping at the ends.
  uint32_t cycle(int32_t dir) { return call_guest<uint32_t>(g, sym::player_weapon_cycle, p, controller_of(p), dir); }
  int16_t selected() const { return g.read(p, Player::selected_weapon); }
  // Roster slot k available with entry A item.
  void carry(uint32_t k, int32_t item) {
    game::player::roster_slots[k].set(g, 1);
    g.write(RosterEntries::slot(k), RosterEntries::entry_a, item);
    // -1 marks an empty entry. With entry B empty, entry A alone can match a weapon's item.
    g.write(RosterEntries::slot(k), RosterEntries::entry_b, -1);
  }
  uint32_t p = player(0);
};

// The query returns two words in one 64-bit result: the counter in the high half and the ammo
// index in the low half. Weapon 3 uses counter 2, whose -4 must come back sign-extended and not as
// 65532. A weapon without a counter and a slot outside the table both give -1 twice.
TEST_F(WeaponsTest, AmmoQuery) {
  weapons.set_weapon(3, 2);
  g.write(p, Player::ammo[2], int16_t{-4});
  struct Case {
    uint32_t slot;
    int32_t v0, v1;
  };
  const Case cases[] = {{3, -4, 2}, {4, -1, -1}, {9, -1, -1}, {static_cast<uint32_t>(-1), -1, -1}};
  for (const Case& c : cases) {
    const uint64_t r = call_guest<uint64_t>(g, sym::player_weapon_ammo, p, c.slot);
    EXPECT_EQ(static_cast<int32_t>(r >> 32), c.v0) << c.slot;
    EXPECT_EQ(static_cast<int32_t>(r), c.v1) << c.slot;
  }
}

TEST_F(WeaponsTest, InventoryResetKeepsOnlyWeaponZero) {
  for (uint32_t s = 0; s < 9; s++) g.write(p, Player::ammo[s], int16_t{5});
  g.write(p, Player::armor, int16_t{3});
  g.fill(p + Player::protection_timer.off, 0x11, 20);
  g.write(p, Player::ammo_icon_frame, 9u);
  g.write(p, Player::weapon_in_hand, int16_t{4});
  g.write(p, Player::selected_weapon, int16_t{5});
  g.write_u8(p + 0xAB0 - 1, 0x77);  // the byte past the tables stays
  call_guest(g, sym::player_inventory_reset, p);
  for (uint32_t s = 0; s < 9; s++) {
    EXPECT_EQ(g.read(p, Player::ammo[s]), 0) << s;
    EXPECT_EQ(g.read(p, Player::weapons_owned[s]), s == 0 ? 1 : 0) << s;
  }
  EXPECT_EQ(g.read(p, Player::armor), 0);
  // Everything from the protection timer to the end of tint_on is cleared as one run of words. A
  // field placed between the two would be cleared and checked along with them.
  for (uint32_t off = Player::protection_timer.off; off < Player::tint_on.end(); off += 4)
    EXPECT_EQ(g.u32(p + off), 0u);
  EXPECT_EQ(g.read(p, Player::ammo_icon_frame), 0u);
  EXPECT_EQ(g.read(p, Player::weapon_in_hand), 0);
  EXPECT_EQ(selected(), 0);
  // The two bodies set up again start at 0x368 and 0x6D0, which are 0x368 bytes apart. The 0xFF
  // bytes sit at the same place in both: 0x368 + 0x198 = 0x500 and 0x6D0 + 0x198 = 0x868. The
  // second init argument is likewise 0x168 past each start.
  EXPECT_EQ(g.u8(p + 0x500), 0xFF);
  EXPECT_EQ(g.u8(p + 0x868), 0xFF);
  EXPECT_EQ(calls_named("player_subactor_init"),
            (std::vector<std::string>{"player_subactor_init " + hex(p + 0x368) + " " + hex(p + 0x4D0),
                                      "player_subactor_init " + hex(p + 0x6D0) + " " + hex(p + 0x838)}));
}

// The keep flag saves the weapon in slot 2 but not in slots 1, 4 and 7. A kept weapon still loses
// its ammunition and still causes a new selection; what it retains is the owned byte and its
// roster item. In multi-player the weapon goes but the roster is left alone.
TEST_F(WeaponsTest, RemoveTakesTheWeaponUnlessKept) {
  struct Case {
    const char* name;
    uint32_t slot, keep;
    bool multi;
    uint32_t removed;
    bool roster_left;  // the item stays in the roster
  };
  const Case cases[] = {
      {"keep flag on slot 2", 2, 1, false, 0, true}, {"no keep flag", 2, 0, false, 1, false},
      {"slot 1 always", 1, 1, false, 1, false},      {"slot 4 always", 4, 1, false, 1, false},
      {"slot 7 always", 7, 1, false, 1, false},      {"multi-player: no roster", 7, 1, true, 1, true},
      {"slot 9 passes", 9, 0, false, 1, false},
  };
  for (const Case& c : cases) {
    // Ten bytes are written by raw offset, because the case for slot 9 reads and clears the byte
    // after the nine weapon slots.
    for (uint32_t s = 0; s < 10; s++) g.write_u8(p + Player::weapons_owned.off + s, 1);
    weapons.set_weapon(static_cast<int32_t>(c.slot), 4);
    g.write(p, Player::ammo[4], int16_t{6});
    game::player::multi_player.set(g, c.multi ? 1 : 0);
    // The item is put back for every case, since a removal in the previous one may have emptied
    // the entry.
    carry(0, weapon_values::kItemIdBase + static_cast<int32_t>(c.slot));
    log.clear();
    EXPECT_EQ(call_guest<uint32_t>(g, sym::player_weapon_remove, p, c.slot, c.keep), c.removed) << c.name;
    EXPECT_EQ(g.u8(p + Player::weapons_owned.off + c.slot), c.removed ? 0 : 1) << c.name;
    EXPECT_EQ(g.read(p, Player::ammo[4]), 0) << c.name;
    EXPECT_EQ(g.read(RosterEntries::slot(0), RosterEntries::entry_a) != -1, c.roster_left) << c.name;
    // The search asks world_type_index about its candidates, so a logged call is the sign that a
    // selection ran.
    EXPECT_FALSE(calls_named("world_type_index").empty()) << c.name << ": the selection runs again";
    // The slot loses its link to counter 4 again, so in the next case that counter belongs to the
    // slot under test alone.
    weapons.set_weapon(static_cast<int32_t>(c.slot), -1);
  }
  game::player::multi_player.set(g, 0);
  log.clear();
  // Slot 10 is the first one refused: the answer is 0 and no search follows, even though keep is
  // 0.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::player_weapon_remove, p, 10u, 0u), 0u);
  EXPECT_TRUE(calls_named("world_type_index").empty());
}

TEST_F(WeaponsTest, SearchWrapsAndEndsOnTheNinthCandidate) {
  // A weapon's type here is 50 plus its slot, so slot 0 is asked for as 0x32 and slot 8 as 0x3A.
  // Making 50 to 57 unknown leaves slot 8 as the sole acceptable weapon.
  for (uint32_t s = 0; s < 8; s++) weapons.unknown_types.insert(50 + s);
  g.write(p, Player::selected_weapon, int16_t{8});
  g.write(p, Player::weapon_in_hand, int16_t{8});
  cycle(1);
  const auto asked = calls_named("world_type_index");
  // From slot 8 the search wraps to 0 and goes on through 7, then tries its own starting slot as
  // the ninth candidate. The assertion stops the test here on a wrong count, so front() and back()
  // below never touch an empty list.
  ASSERT_EQ(asked.size(), 9u);
  EXPECT_NE(asked.front().find(" 00000032"), std::string::npos);  // slot 0 first
  EXPECT_NE(asked.back().find(" 0000003A"), std::string::npos);   // slot 8 last
  EXPECT_EQ(selected(), 8);

  weapons.unknown_types.clear();
  log.clear();
  // Downward from slot 0 the first candidate is slot 8. It is accepted at once, so the selection
  // moves there.
  g.write(p, Player::selected_weapon, int16_t{0});
  cycle(-1);
  EXPECT_NE(calls_named("world_type_index").front().find(" 0000003A"), std::string::npos);
  EXPECT_EQ(selected(), 8);
}

// A weapon is accepted if it is owned, its counter is above 0 or it has none, its flags fit the
// current mode, and the level knows its type. Flag 1 serves the normal mode and flag 2 the
// alternative one, which bit 0x80 of the controller's flags turns on.
TEST_F(WeaponsTest, Acceptance) {
  struct Case {
    const char* name;
    uint8_t owned;
    int16_t ammo_index, counter;
    uint32_t flags;
    bool alternative, known, accepted;
  };
  const Case cases[] = {
      {"usable", 1, -1, 0, 1, false, true, true},
      {"not owned", 0, -1, 0, 1, false, true, false},
      {"empty counter", 1, 2, 0, 1, false, true, false},
      {"counter left", 1, 2, 1, 1, false, true, true},
      {"normal flag in the alternative mode", 1, -1, 0, 1, true, true, false},
      {"alternative flag in it", 1, -1, 0, 2, true, true, true},
      {"alternative flag in the normal mode", 1, -1, 0, 2, false, true, false},
      {"unknown to the level", 1, -1, 0, 3, false, false, false},
  };
  for (const Case& c : cases) {
    // The other slots get flags of 0 and can't be accepted in either mode. When slot 1 is refused,
    // the search therefore runs round to its start and the selection reads 0.
    for (int32_t s = 0; s < 9; s++) weapons.set_weapon(s, -1, s == 1 ? c.flags : 0);
    weapons.set_weapon(1, c.ammo_index, c.flags);
    g.write(p, Player::weapons_owned[1], c.owned);
    g.write(p, Player::ammo[2], c.counter);
    g.write(controller_of(p), game::actor::ActorStateController::flags, c.alternative ? 0x80u : 0u);
    // Type 51 belongs to slot 1. That case has both mode flags set, so the unknown type is the one
    // thing that can refuse it.
    weapons.unknown_types = c.known ? std::set<uint32_t>{} : std::set<uint32_t>{51};
    g.write(p, Player::selected_weapon, int16_t{0});
    cycle(1);
    EXPECT_EQ(selected(), c.accepted ? 1 : 0) << c.name;
  }
}

TEST_F(WeaponsTest, BlockedChangesNothing) {
  struct Case {
    const char* name;
    uint32_t effects;
    int32_t animation;
    int16_t state;
  };
  const Case cases[] = {
      {"transformed", game::actor::kEffectTransform, 0, 0}, {"animation 9600", 0, 9600, 0}, {"state 14", 0, 0, 14}};
  for (const Case& c : cases) {
    // All three fields are rewritten in each case, so one cause at a time blocks the change. Every
    // weapon is owned, and the selection has to stay at 2 with a return value of 1.
    g.write(p, Actor::effects, c.effects);
    g.write(p, Player::animation, c.animation);
    g.write(p, Player::state, c.state);
    g.write(p, Player::selected_weapon, int16_t{2});
    EXPECT_EQ(cycle(1), 1u) << c.name;
    EXPECT_EQ(selected(), 2) << c.name;
  }
}

TEST_F(WeaponsTest, ChangeOfWeaponDetachesRumbleAndClearsWords) {
  constexpr uint32_t kRumble = 0x80398000;
  g.write(p, Player::weapon_rumble, kRumble);
  g.write(p, Player::ammo_icon_frame, 7u);
  g.write(p, Player::weapon_in_hand, int16_t{3});
  g.write(p, Player::selected_weapon, int16_t{3});
  // These two words lie 0x368 apart, the same distance as the two bodies in the reset test. They
  // are cleared when weapon 3 is the one being left.
  g.write_u32(p + 0x64C, 1);
  g.write_u32(p + 0x9B4, 2);
  cycle(1);
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(calls_named("rumble_set_owner_slot"),
            std::vector<std::string>{"rumble_set_owner_slot " + hex(kRumble) + " 00000000"});
  EXPECT_EQ(g.read(p, Player::weapon_rumble), 0u);
  EXPECT_EQ(g.read(p, Player::ammo_icon_frame), 0u);
  EXPECT_EQ(g.u32(p + 0x64C), 0u);
  EXPECT_EQ(g.u32(p + 0x9B4), 0u);

  // Leaving another weapon keeps the words; selecting the one in hand changes nothing.
  g.write_u32(p + 0x64C, 1);
  // Weapon 4 is now in hand and the selection moves from 4 to 5. This is a real change, yet the
  // word survives because the weapon being left isn't 3.
  g.write(p, Player::weapon_in_hand, int16_t{4});
  cycle(1);
  EXPECT_EQ(g.u32(p + 0x64C), 1u);
  g.write(p, Player::ammo_icon_frame, 7u);
  // The selection moves from 5 to 6, which is already in hand. No change of weapon takes place, so
  // the icon frame keeps its 7.
  g.write(p, Player::weapon_in_hand, int16_t{6});
  cycle(1);
  EXPECT_EQ(g.read(p, Player::ammo_icon_frame), 7u);
}

TEST_F(WeaponsTest, SinglePlayerCharacterFollowsTheWeapon) {
  // Roster slot 2 carries weapon 1, so moving from 0 to 1 makes character 2 the player's
  // character. The type becomes the base plus 2, and the change is announced by a message and a
  // spoken line.
  carry(2, weapon_values::kItemIdBase + 1);
  g.write(p, Player::character_type, int32_t{values::kCharacterIdBase});
  cycle(1);
  EXPECT_EQ(calls({"view_message_add", "voice_say_character_line"}),
            (std::vector<std::string>{
                "view_message_add " + hex(game::screen::Screen::base) + " " + hex(view(0)) + " " + hex(weapons.name(2)),
                "voice_say_character_line " + hex(values::kCharacterIdBase + 2) + " 00000000"}));
  EXPECT_EQ(g.read(p, Player::character_type), values::kCharacterIdBase + 2);
  EXPECT_EQ(g.read(p, Player::character), 2);

  // The same character again: only the index follows.
  log.clear();
  carry(3, weapon_values::kItemIdBase + 2);
  g.write(p, Player::character, int16_t{0});
  // The type already matches roster slot 3, which carries weapon 2. The index is corrected from 0
  // to 3 without a second announcement.
  g.write(p, Player::character_type, int32_t{values::kCharacterIdBase + 3});
  cycle(1);
  EXPECT_TRUE(calls({"view_message_add", "voice_say_character_line"}).empty());
  EXPECT_EQ(g.read(p, Player::character), 3);

  // No character carries it, multi-player, or no View: nothing.
  for (int mode = 0; mode < 3; mode++) {
    g.write(p, Player::character, int16_t{0});
    game::player::multi_player.set(g, mode == 1);
    g.write(p, Player::view, mode == 2 ? 0u : view(0));
    // Mode 0 moves to weapon 5, which nobody carries. The other two modes move to weapon 2, which
    // slot 3 does carry, so there it is the multi-player setting or the absent view that stops the
    // character from following.
    g.write(p, Player::selected_weapon, static_cast<int16_t>(mode == 0 ? 4 : 1));
    cycle(1);
    EXPECT_EQ(g.read(p, Player::character), 0) << mode;
  }
}

// From weapon 2, bit 0x8000 steps up to 3 and 0x4000 steps down to 1. With both pressed the upward
// step wins. Another bit does nothing, and a playing cutscene blocks the input.
TEST_F(WeaponsTest, SelectInput) {
  struct Case {
    uint32_t pressed, cutscene;
    int16_t selected;
  };
  const Case cases[] = {{0x8000, 0, 3}, {0x4000, 0, 1}, {0xC000, 0, 3}, {0x2000, 0, 2}, {0x8000, 1, 2}};
  for (const Case& c : cases) {
    g.write(p, Player::selected_weapon, int16_t{2});
    g.write(p + Player::input, game::kernel::PlayerInput::actions[1], c.pressed);
    result["cutscene_playing"] = c.cutscene;
    call_guest(g, sym::player_weapon_select_input, p, controller_of(p));
    EXPECT_EQ(selected(), c.selected) << c.pressed << " " << c.cutscene;
  }
}

}  // namespace
