// The character roster: availability flags, two entries per slot, and the
// character table lookups.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/player/player_data.h"
#include "game/records/player/roster_slots.h"
#include "tests/player/support/weapon_fixture.h"

namespace {

using game::player::RosterEntries;
using game::player::roster_slots;
using game::guest::call_guest;
using namespace playertest;

// Exercises the guest's four-slot roster by seeding guest memory directly, calling a roster
// routine through call_guest, and checking both its return value and the memory it leaves. A flag
// of 0 makes a slot unavailable and an entry of -1 is free. The set_slot helper plants the
// starting state, while a and b read the two entries back. The slots stay in guest memory for the
// length of a test, so later steps in a test often rely on what an earlier call wrote.
class RosterTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
  }
  // Slot k: flag, entry A, entry B.
  void set_slot(uint32_t k, int32_t flag, int32_t a, int32_t b) {
    roster_slots[k].set(g, flag);
    // The nonzero marker gives ResetAssignAndClear something to see zeroed; seeding 0 here would
    // let a clear routine that skips this word pass.
    g.write(RosterEntries::slot(k), RosterEntries::word, 0x55u);
    g.write(RosterEntries::slot(k), RosterEntries::entry_a, a);
    g.write(RosterEntries::slot(k), RosterEntries::entry_b, b);
  }
  int32_t a(uint32_t k) const { return g.read(RosterEntries::slot(k), RosterEntries::entry_a); }
  int32_t b(uint32_t k) const { return g.read(RosterEntries::slot(k), RosterEntries::entry_b); }
};

// An id goes into A when A is free, otherwise into B, but only if the slot is available and
// neither entry already holds it. The row with A free and 7 in B shows that both entries are
// compared before A is filled.
TEST_F(RosterTest, AddEntry) {
  struct Case {
    const char* name;
    uint32_t slot;
    int32_t flag, a, b, id;
    uint32_t added;
    int32_t a_after, b_after;
  };
  const Case cases[] = {
      {"unavailable slot", 1, 0, -1, -1, 7, 0, -1, -1},
      {"into A", 1, 1, -1, -1, 7, 1, 7, -1},
      {"into B", 1, 1, 3, -1, 7, 1, 3, 7},
      {"already in A with B free", 1, 1, 7, -1, 7, 0, 7, -1},
      {"A free and B holds it", 1, 1, -1, 7, 7, 0, -1, 7},
      {"both taken", 1, 1, 3, 4, 7, 0, 3, 4},
      {"slot 4", 4, 1, -1, -1, 7, 0, -1, -1},
      {"slot -1", static_cast<uint32_t>(-1), 1, -1, -1, 7, 0, -1, -1},
  };
  for (const Case& c : cases) {
    // An index outside 0 to 3 has no slot to seed, so slot 1 stands in as a witness that must stay
    // unchanged. The cast -1 becomes 0xFFFFFFFF and takes this path too.
    const uint32_t k = c.slot < 4 ? c.slot : 1;
    set_slot(k, c.flag, c.a, c.b);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_add_entry, c.slot, c.id), c.added) << c.name;
    EXPECT_EQ(a(k), c.a_after) << c.name;
    EXPECT_EQ(b(k), c.b_after) << c.name;
  }
}

TEST_F(RosterTest, RemoveClearsOnlyTheFirstAvailableSlotHoldingTheId) {
  set_slot(0, 0, 9, -1);  // unavailable: passed over
  set_slot(1, 1, 9, 9);
  set_slot(2, 1, -1, 9);
  set_slot(3, 1, -1, -1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_remove_entry, 9), 1u);
  EXPECT_EQ(a(0), 9);
  EXPECT_EQ(a(1), -1);
  // Both entries of the slot held 9, so one removal frees both of them, yet slot 2 keeps its 9
  // because the search ends at the first match.
  EXPECT_EQ(b(1), -1);
  EXPECT_EQ(b(2), 9);
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_entry, 9), 2);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_remove_entry, 8), 0u);
}

TEST_F(RosterTest, FindEntryAndOpenSlotSkipUnavailableSlots) {
  set_slot(0, 0, -1, 5);
  set_slot(1, 1, 4, 6);
  set_slot(2, 1, 5, -1);
  set_slot(3, 1, -1, -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_entry, 5), 2);
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_entry, 6), 1);
  // Slot 1 is full and slot 2 has only B free, so one free entry is enough to count as open.
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_open_slot), 2);
  set_slot(2, 0, 5, -1);
  set_slot(3, 0, -1, -1);
  // Slot 0 still has A free and 5 in B, but its flag is 0, so neither search may return it.
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_open_slot), -1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_entry, 5), -1);
}

TEST_F(RosterTest, CharacterQueries) {
  for (uint32_t k = 0; k < 4; k++) set_slot(k, k != 3, -1, -1);
  struct Case {
    uint32_t slot;
    int32_t id;
    uint32_t name;
  };
  const Case cases[] = {{0, values::kCharacterIdBase, weapons.name(0)},
                        {2, values::kCharacterIdBase + 2, weapons.name(2)},
                        {3, -1, weapons.name(3)},  // unavailable: no id, the name all the same
                        {5, -1, 0},
                        {static_cast<uint32_t>(-1), -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(call_guest<int32_t>(g, sym::roster_character_id, c.slot), c.id) << c.slot;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_character_name, c.slot), c.name) << c.slot;
  }
  // Slot 3 is found although its flag is 0: this lookup ignores availability, unlike
  // roster_character_id above.
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_character, values::kCharacterIdBase + 3), 3);
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_character, values::kCharacterIdBase + 4), -1);
  // Comparing just the low 16 bits would wrongly match slot 0 here.
  EXPECT_EQ(call_guest<int32_t>(g, sym::roster_find_character, 0x10000u + values::kCharacterIdBase), -1);
}

TEST_F(RosterTest, ResetAssignAndClear) {
  for (uint32_t k = 0; k < 4; k++) set_slot(k, 1, 3, 4);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_all_active), 1u);
  call_guest(g, sym::roster_entries_clear);
  for (uint32_t k = 0; k < 4; k++) {
    // Clearing the entries leaves the availability flags as they were.
    EXPECT_EQ(roster_slots[k].get(g), 1);
    EXPECT_EQ(g.read(RosterEntries::slot(k), RosterEntries::word), 0u);
    EXPECT_EQ(a(k), -1);
    EXPECT_EQ(b(k), -1);
  }
  // The default item sign-extends.
  g.write(game::player::kWeaponItemTable, game::player::WeaponItemEntry::item_id, int16_t{-300});
  // Slot 0 is dirtied again so that the assignment has a flag and two entries to wipe outside its
  // target slot.
  set_slot(0, 1, 3, 4);
  call_guest(g, sym::roster_assign, 2u);
  for (uint32_t k = 0; k < 4; k++) {
    EXPECT_EQ(roster_slots[k].get(g), k == 2 ? 1 : 0);
    // The halfword -300 is 0xFED4; widened without its sign it would read back as 65236.
    EXPECT_EQ(a(k), k == 2 ? -300 : -1);
    EXPECT_EQ(b(k), -1);
  }
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_all_active), 0u);
  call_guest(g, sym::roster_reset);
  EXPECT_EQ(roster_slots[2].get(g), 0);
  EXPECT_EQ(a(2), -1);
}

TEST_F(RosterTest, SetActiveTellsAChange) {
  set_slot(1, 0, -1, -1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_set_active, 1u, 5), 1u);
  // The flag is stored as given, not reduced to 0 or 1, and the return value reports whether it
  // changed.
  EXPECT_EQ(roster_slots[1].get(g), 5);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_set_active, 1u, 5), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_set_active, 4u, 1), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::roster_set_active, static_cast<uint32_t>(-1), 1), 0u);
}

}  // namespace
