// Weapon pickup and character switching (0x002756A4 character_switch): the
// item handler of table A. In the shared roster (play style 0) a weapon must
// find a character with room, and the player may become that character.
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/sound/sym.h"

namespace game::behaviour {

using game::player::Player;
using game::player::PlayerManager;
using guest::call_guest;
using guest::Guest;

namespace {

constexpr int32_t kFirstCharacter = 101, kLastCharacter = 104;
constexpr int32_t kNotFound = -1;
constexpr uint32_t kCharacterAnnounces = 0;  // the character says its line 137

// The cycle 101 -> 102 -> 103 -> 104 -> 101; 0 for an id outside it.
int32_t next_character(int32_t c) {
  if (c < kFirstCharacter || c > kLastCharacter) return 0;
  return c == kLastCharacter ? kFirstCharacter : c + 1;
}

int32_t roster_slot_of(Guest& g, int32_t character) {
  return call_guest<int32_t>(g, sym::roster_find_character, character);
}

// The first player in play with a View.
uint32_t viewing_player(const Guest& g) {
  for (uint32_t q = g.read(PlayerManager::base, PlayerManager::play_head); q != 0; q = g.read(q, Player::list_next))
    if (g.read(q, Player::view) != 0) return q;
  return 0;
}

enum class RosterResult { carried, refused, ended };

// Finds the character that carries the weapon, from the viewing player's
// own; the player takes it on when the weapon beats the one in hand.
RosterResult roster_step(Guest& g, uint32_t p, uint32_t d) {
  const int32_t type = g.read(d, ItemDefinition::type_id);
  const uint32_t q = viewing_player(g);
  if (q == 0) return RosterResult::refused;
  const int32_t start = g.read(q, Player::character_type);
  int32_t c = start;
  while (call_guest<uint32_t>(g, sym::roster_add_entry, roster_slot_of(g, c), type) == 0) {
    c = next_character(c);
    if (c == 0) return RosterResult::ended;
    if (c == start) return RosterResult::refused;
  }
  if (g.read(p, Player::weapon_in_hand) < g.read(d, ItemDefinition::weapon_slot)) {
    if (c != g.read(q, Player::character_type)) call_guest(g, sym::voice_say_character_line, c, kCharacterAnnounces);
    //! faithful: the viewing player's character changes, but the taking player's roster index is written.
    g.write(q, Player::character_type, c);
    g.write(p, Player::character, static_cast<int16_t>(roster_slot_of(g, c)));
  }
  return RosterResult::carried;
}

}  // namespace

/// 0x002756A4 character_switch: a0 Player, a1 weapon ItemDefinition. The
/// weapon becomes owned and, when its slot is above the one in hand,
/// selected; its ammo is added. Weapons of ammo index 1 or 4 (given with
/// their ammo) answer whether ammo was added and give no feedback; others
/// give feedback and are always taken. Refused (0) with the keyed
/// cannot-carry message when no character has room.
uint32_t character_switch(Guest& g, uint32_t p, uint32_t d) {
  const bool shared_roster = g.read(GameOptions::base, GameOptions::play_style) == 0 &&
                             call_guest<int32_t>(g, sym::roster_find_entry,
                                                 static_cast<int32_t>(g.read(d, ItemDefinition::type_id))) == kNotFound;
  if (shared_roster) {
    switch (roster_step(g, p, d)) {
      case RosterResult::carried: break;
      case RosterResult::ended: return 0;
      case RosterResult::refused: show_cannot_carry(g, p, pickup_data::kCannotCarrySwitch.get(g)); return 0;
    }
  }
  const int16_t slot = g.read(d, ItemDefinition::weapon_slot);
  g.write(p, Player::weapons_owned[static_cast<uint32_t>(slot)], uint8_t{1});
  uint32_t text = 0;
  if (slot > g.read(p, Player::weapon_in_hand))
    g.write(p, Player::selected_weapon, slot);
  else
    text = item_text(g, d);
  const int32_t ammo_index = g.read(d, ItemDefinition::weapon_ammo_index);
  const int32_t ammo = g.read(d, ItemDefinition::weapon_ammo);
  if (ammo_index == 1 || ammo_index == 4) return player_ammo_add(g, p, ammo_index, ammo);
  pickup_feedback(g, p, text, g.read(d, ItemDefinition::sound));
  player_ammo_add(g, p, ammo_index, ammo);
  return 1;
}
GUEST_ROUTINE(character_switch);

}  // namespace game::behaviour
