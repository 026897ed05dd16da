// The character roster's small routines (0x0028C0A8..0x0028C4C8): which of
// the four characters are available and which items each carries. Slots are
// tested unsigned, so a negative slot is out of range.
#include "game/guest/registry.h"
#include "game/player/sym.h"
#include "game/records/player/player_data.h"
#include "game/records/player/roster_slots.h"
#include "lib/guest/guest.h"

namespace game::player {

using guest::Guest;

namespace {

using E = RosterEntries;

bool available(const Guest& g, uint32_t k) { return roster_slots[k].get(g) != 0; }
int32_t entry_a(const Guest& g, uint32_t k) { return g.read(E::slot(k), E::entry_a); }
int32_t entry_b(const Guest& g, uint32_t k) { return g.read(E::slot(k), E::entry_b); }

void clear_entries(Guest& g, uint32_t k) {
  g.write(E::slot(k), E::word, 0u);
  g.write(E::slot(k), E::entry_a, kRosterFree);
  g.write(E::slot(k), E::entry_b, kRosterFree);
}

uint32_t character_record(uint32_t k) { return kCharacterTable + CharacterEntry::size * k; }

// The WeaponItemTable row of slot 0 carries the item every new roster starts with.
constexpr guest::Global<int16_t> kDefaultItem{kWeaponItemTable + WeaponItemEntry::item_id.off};

}  // namespace

/// 0x0028C0A8 roster_reset: every slot unavailable and empty.
void roster_reset(Guest& g) {
  for (uint32_t k = 0; k < kRosterSlots; k++) {
    roster_slots[k].set(g, 0);
    clear_entries(g, k);
  }
}
GUEST_ROUTINE(roster_reset);

/// 0x0028C100 roster_entries_clear: every slot empty; the flags stay.
void roster_entries_clear(Guest& g) {
  for (uint32_t k = 0; k < kRosterSlots; k++) clear_entries(g, k);
}
GUEST_ROUTINE(roster_entries_clear);

/// 0x0028C148 roster_assign: a0 character index (not range-tested). Only it
/// is available, carrying the default item.
void roster_assign(Guest& g, uint32_t k) {
  roster_reset(g);
  roster_slots[k].set(g, 1);
  g.write(E::slot(k), E::entry_a, static_cast<int32_t>(kDefaultItem.get(g)));
}
GUEST_ROUTINE(roster_assign);

/// 0x0028C1D4 roster_set_active: a0 slot, a1 value; 1 when the flag changed.
uint32_t roster_set_active(Guest& g, uint32_t k, int32_t v) {
  if (k >= kRosterSlots) return 0;
  const int32_t old = roster_slots[k].get(g);
  roster_slots[k].set(g, v);
  return v != old ? 1 : 0;
}
GUEST_ROUTINE(roster_set_active);

/// 0x0028C20C roster_find_character: a0 character id; its index or -1.
int32_t roster_find_character(Guest& g, uint32_t id) {
  for (uint32_t k = 0; k < kRosterSlots; k++)
    if (g.read(character_record(k), CharacterEntry::id) == id) return static_cast<int32_t>(k);
  return -1;
}
GUEST_ROUTINE(roster_find_character);

/// 0x0028C244 roster_character_id: a0 slot; the id of an available slot, else -1.
int32_t roster_character_id(Guest& g, uint32_t k) {
  if (k >= kRosterSlots || !available(g, k)) return -1;
  return g.read(character_record(k), CharacterEntry::id);
}
GUEST_ROUTINE(roster_character_id);

/// 0x0028C288 roster_character_name: a0 slot; the name text, available or
/// not; 0 out of range.
uint32_t roster_character_name(Guest& g, uint32_t k) {
  if (k >= kRosterSlots) return 0;
  return g.u32(g.read(character_record(k), CharacterEntry::name));
}
GUEST_ROUTINE(roster_character_name);

/// 0x0028C2BC roster_add_entry: a0 slot, a1 item id; 1 when added. A slot
/// never holds one item twice.
uint32_t roster_add_entry(Guest& g, uint32_t k, int32_t id) {
  if (k >= kRosterSlots || !available(g, k)) return 0;
  const int32_t a = entry_a(g, k), b = entry_b(g, k);
  if (a == kRosterFree && b != id) {
    g.write(E::slot(k), E::entry_a, id);
    return 1;
  }
  if (b == kRosterFree && a != id) {
    g.write(E::slot(k), E::entry_b, id);
    return 1;
  }
  return 0;
}
GUEST_ROUTINE(roster_add_entry);

/// 0x0028C374 roster_find_entry: a0 item id; the first available slot holding it, or -1.
int32_t roster_find_entry(Guest& g, int32_t id) {
  for (uint32_t k = 0; k < kRosterSlots; k++)
    if (available(g, k) && (entry_a(g, k) == id || entry_b(g, k) == id)) return static_cast<int32_t>(k);
  return -1;
}
GUEST_ROUTINE(roster_find_entry);

/// 0x0028C3D8 roster_find_open_slot: the first available slot with a free entry, or -1.
int32_t roster_find_open_slot(Guest& g) { return roster_find_entry(g, kRosterFree); }
GUEST_ROUTINE(roster_find_open_slot);

/// 0x0028C440 roster_remove_entry: a0 item id; frees it in the first
/// available slot holding it; 1 then, else 0.
uint32_t roster_remove_entry(Guest& g, int32_t id) {
  const int32_t k = roster_find_entry(g, id);
  if (k < 0) return 0;
  const uint32_t s = E::slot(static_cast<uint32_t>(k));
  if (g.read(s, E::entry_a) == id) g.write(s, E::entry_a, kRosterFree);
  if (g.read(s, E::entry_b) == id) g.write(s, E::entry_b, kRosterFree);
  return 1;
}
GUEST_ROUTINE(roster_remove_entry);

/// 0x0028C4C8 roster_all_active: 1 when all four characters are available.
uint32_t roster_all_active(Guest& g) {
  for (uint32_t k = 0; k < kRosterSlots; k++)
    if (!available(g, k)) return 0;
  return 1;
}
GUEST_ROUTINE(roster_all_active);

}  // namespace game::player
