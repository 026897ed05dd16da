/*
 * Builds the guest state that pickups read and replaces the routines they call with fakes that
 * log. SetUp lays out players, views and weapon records first, then installs the fakes. The roster
 * fakes share active and carried, so an entry added through one is found by the next, and a test
 * can preset either array before calling the game code. Answers given through a callback replace
 * the recorder's default result, since the callback runs after it.
 */
#include "tests/behaviour/support/pickup_fixture.h"

#include "game/actor/sym.h"
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/behaviour/support/players.h"

namespace behaviourtest {

using game::player::Player;
using game::player::WeaponRecord;
using game::player::WeaponTable;

namespace {
// The characters' slots: 103, 101, 102, 104.
int32_t slot_of(int32_t character) {
  // The order is not numeric: 103 comes first, so 101 maps to slot 1. An unknown character gives
  // -1.
  switch (character) {
    case 103: return 0;
    case 101: return 1;
    case 102: return 2;
    case 104: return 3;
    default: return -1;
  }
}
}  // namespace

void PickupTest::SetUp() {
  m_guest.set_up();
  players = build_players(g, 2, kArena).players;
  for (size_t i = 0; i < players.size(); i++) {
    g.write(players[i], Player::view, view(i));
    // Both players start as character 101, which owns roster slot 1.
    g.write(players[i], Player::character_type, 101);
  }
  for (int s = 0; s < 9; s++) {
    g.write_u32(WeaponTable::entry(s), kWeapons + 0x40u * static_cast<uint32_t>(s));
    // Each weapon starts with ammo index -1 and maximum 0; a test that needs ammo calls weapon()
    // again for its slot.
    weapon(s, -1, 0);
  }
  g.write_u32(game::behaviour::pickup_data::kCannotCarryText.addr, kCannotCarry);
  rec.record(sym::view_flash_start, "flash", "xuuuuuuu");
  rec.record(sym::view_message_add, "text", "xxx");
  rec.record(sym::view_message_set_keyed, "keyed", "xxxuf");
  rec.record(sym::voice_say_pickup_line, "pickup_line", "xxd");
  rec.record(sym::voice_say_character_line, "character_line", "dd");
  rec.record(sym::world_item_release, "release", "x");
  rec.record(sym::persist_placement_bit_write, "persist", "xxd");
  // Only the id and the mask reach the log; the third argument is left out.
  fake(sym::events_fire_for_id, [this](uint32_t id, uint32_t mask, guest::Unread) {
    log.note("events " + word_text('x', id) + " " + word_text('x', mask));
  });
  rec.record(sym::companion_spawn_for_player, "companion", "x");
  rec.record(sym::actor_type_id, "type_id", "x", [this](guest::Guest& gg) {
    const auto t = types.find(gg.a0());
    // A record missing from types answers 0.
    gg.set_v0(static_cast<uint32_t>(t == types.end() ? 0 : t->second));
  });
  rec.record(sym::roster_find_entry, "find_entry", "d", [this](guest::Guest& gg) {
    int32_t r = -1;
    // Stops at the first match and ignores active, so an inactive slot is found too. Asking for -1
    // finds the first slot with a free entry.
    for (int k = 0; k < 4 && r < 0; k++)
      if (carried[k][0] == static_cast<int32_t>(gg.a0()) || carried[k][1] == static_cast<int32_t>(gg.a0())) r = k;
    gg.set_v0(static_cast<uint32_t>(r));
  });
  rec.record(sym::roster_find_character, "find_character", "d",
             [](guest::Guest& gg) { gg.set_v0(static_cast<uint32_t>(slot_of(static_cast<int32_t>(gg.a0())))); });
  rec.record(sym::roster_add_entry, "add_entry", "dd", [this](guest::Guest& gg) {
    const int32_t k = static_cast<int32_t>(gg.a0()), type = static_cast<int32_t>(gg.a1());
    uint32_t ok = 0;
    // A slot that is out of range, inactive or already carrying the type is refused with 0.
    // Starting from {-1, -1}, adding 7 gives {7, -1} and answers 1; adding 7 again answers 0 and
    // changes nothing.
    if (k >= 0 && k < 4 && active[k] && carried[k][0] != type && carried[k][1] != type) {
      // The ok test limits the write to the first free entry; without it one call would fill both.
      // A full slot leaves ok at 0.
      for (int32_t& e : carried[k])
        if (e == -1 && ok == 0) {
          e = type;
          ok = 1;
        }
    }
    gg.set_v0(ok);
  });
  rec.record(sym::roster_find_open_slot, "open_slot", "", [this](guest::Guest& gg) {
    // Unlike the entry search, this one skips inactive slots. It stays -1 when every active slot
    // is full.
    int32_t r = -1;
    for (int k = 0; k < 4 && r < 0; k++)
      if (active[k] && (carried[k][0] == -1 || carried[k][1] == -1)) r = k;
    gg.set_v0(static_cast<uint32_t>(r));
  });
  rec.record(sym::roster_set_active, "set_active", "dd", [this](guest::Guest& gg) {
    // The mask keeps the index inside the four slots. The old value is read before the write
    // because the answer is 1 only when the state changed: activating an active slot gives 0.
    const bool was = active[gg.a0() & 3];
    active[gg.a0() & 3] = gg.a1() != 0;
    gg.set_v0(was != (gg.a1() != 0) ? 1 : 0);
  });
}

void PickupTest::weapon(int slot, int16_t ammo_index, int16_t max) {
  const uint32_t w = kWeapons + 0x40u * static_cast<uint32_t>(slot);
  g.write(w, WeaponRecord::ammo_index, ammo_index);
  g.write(w, WeaponRecord::max_ammo, max);
}

uint32_t PickupTest::define(int t, uint32_t i, int16_t type, uint32_t handler) {
  const game::behaviour::ItemTable& table = game::behaviour::kItemTables[t];
  const uint32_t e = table.entry(i);
  // Clears the whole entry, its text pointer included, so give_text must come after define for the
  // same entry.
  g.fill(e, 0, table.entry_size);
  g.write(e, game::behaviour::ItemDefinition::type_id, type);
  g.write(e, table.handler, handler);
  return e;
}

uint32_t PickupTest::give_text(uint32_t definition) {
  // The definition points to a record, and the record's first word points to the text 8 bytes
  // further on. The first call uses record 0x80320000 and text 0x80320008, and the next record
  // starts at 0x80320020. No characters are written, only addresses.
  const uint32_t record = next_text, text = next_text + 8;
  next_text += 0x20;
  g.write_u32(record, text);
  g.write(definition, game::behaviour::ItemDefinition::text, record);
  return text;
}

void PickupTest::set_ammo(size_t player, int index, int16_t count) {
  g.write(players[player], Player::ammo[static_cast<uint32_t>(index)], count);
}
int16_t PickupTest::ammo(size_t player, int index) const {
  return g.read(players[player], Player::ammo[static_cast<uint32_t>(index)]);
}

void PickupTest::separate_characters(bool on) {
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style,
          uint8_t{on ? uint8_t{1} : uint8_t{0}});
}

}  // namespace behaviourtest
