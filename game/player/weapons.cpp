// The player's weapon inventory: selecting the next usable weapon (with the
// single-player character that carries it), the ammunition query, the
// inventory reset, taking a weapon away and the voice of a hit by an
// object. Firing is in firing.cpp.
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/controllers.h"
#include "game/records/player/object_records.h"
#include "game/records/player/roster_slots.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::player {

using actor::Actor;
using actor::ActorStateController;
using guest::call_guest;

namespace {

constexpr int32_t kAnimationNoChange = 9600;  // the body's animation while weapons stay put
constexpr int16_t kStateNoChange = 14;
constexpr int16_t kWeaponClearsItemWords = 3;
constexpr int32_t kCandidates = 9;
constexpr uint32_t kNextWeapon = 0x8000, kPreviousWeapon = 0x4000;  // pressed action bits
constexpr int32_t kHitVoiceType = 110, kHitVoiceKind = 1023;

// Actor +0x2E4 of the held item and its copy: a word of weapon 3's behaviours.
constexpr guest::Field<uint32_t> kItemWord{0x2E4};

uint32_t weapon_record(const Guest& g, int32_t slot) { return g.u32(WeaponTable::entry(slot)); }
uint32_t weapon_item_row(uint32_t slot) { return kWeaponItemTable + WeaponItemEntry::size * slot; }
uint32_t ammo_counter(uint32_t p, int32_t k) { return p + Player::ammo.off + 2u * static_cast<uint32_t>(k); }
uint32_t owned_flag(uint32_t p, int32_t slot) { return p + Player::weapons_owned.off + static_cast<uint32_t>(slot); }

bool usable(Guest& g, uint32_t p, uint32_t ctrl, int32_t c) {
  if (g.u8(owned_flag(p, c)) == 0) return false;
  const uint32_t w = weapon_record(g, c);
  const int16_t k = g.read(w, WeaponRecord::ammo_index);
  if (k >= 0 && g.s16(ammo_counter(p, k)) <= 0) return false;
  const uint32_t mode = (g.read(ctrl, ActorStateController::flags) & actor::kControllerSubmerged) != 0
                            ? kWeaponAlternativeMode
                            : kWeaponNormalMode;
  if ((g.read(w, WeaponRecord::flags) & mode) == 0) return false;
  return call_guest<int32_t>(g, sym::world_type_index, world::World::base,
                             static_cast<uint32_t>(g.read(w, WeaponRecord::type_first_person))) != -1;
}

// In the single-player game the controlled character follows the weapon.
void follow_character(Guest& g, uint32_t p, int32_t c) {
  const uint32_t view = g.read(p, Player::view);
  if (is_multi_player(g) || view == 0) return;
  const int32_t item = g.read(weapon_item_row(static_cast<uint32_t>(c)), WeaponItemEntry::item_id);
  const int32_t k = call_guest<int32_t>(g, sym::roster_find_entry, item);
  const int32_t id = call_guest<int32_t>(g, sym::roster_character_id, k);
  if (id == -1) return;
  if (id != g.read(p, Player::character_type)) {
    const uint32_t text = call_guest<uint32_t>(g, sym::roster_character_name, k);
    call_guest(g, sym::view_message_add, screen::Screen::base, view, text);
    call_guest(g, sym::voice_say_character_line, id, 0);
    g.write(p, Player::character_type, id);
  }
  g.write(p, Player::character, static_cast<int16_t>(k));
}

}  // namespace

/// 0x0023068C player_weapon_cycle: a0 Player, a1 the body's controller, a2
/// +1 next or -1 previous. Selects the next usable weapon, or after nine
/// candidates the ninth. v0 1 when the change is blocked.
uint32_t player_weapon_cycle(Guest& g, uint32_t p, uint32_t ctrl, int32_t dir) {
  if (call_guest<uint32_t>(g, sym::actor_is_transformed, p) != 0 ||
      g.read(p, Player::animation) == kAnimationNoChange || g.read(p, Player::state) == kStateNoChange)
    return 1;
  int32_t c = static_cast<int32_t>(static_cast<uint16_t>(g.read(p, Player::selected_weapon))) + dir;
  for (int32_t i = 0;; i++) {
    //! faithful: only the low half is compared with 9, the whole word with 0.
    if (static_cast<int16_t>(c) == static_cast<int16_t>(kWeaponSlots)) c = 0;
    if (c < 0) c = static_cast<int32_t>(kWeaponSlots) - 1;
    if (usable(g, p, ctrl, c) || i == kCandidates - 1) break;
    c += dir;
  }
  g.write(p, Player::selected_weapon, static_cast<int16_t>(c));
  if (c != g.read(p, Player::weapon_in_hand)) {
    if (const uint32_t rumble = g.read(p, Player::weapon_rumble); rumble != 0) {
      call_guest(g, sym::rumble_set_owner_slot, rumble, 0u);
      g.write(p, Player::weapon_rumble, 0u);
    }
    g.write(p, Player::ammo_icon_frame, 0u);
    if (g.read(p, Player::weapon_in_hand) == kWeaponClearsItemWords) {
      g.write(p + Player::held, kItemWord, 0u);
      g.write(p + Player::held_copy, kItemWord, 0u);
    }
  }
  follow_character(g, p, c);
  return 0;
}
GUEST_ROUTINE(player_weapon_cycle);

/// 0x00236E2C player_inventory_reset: a0 Player. Only weapon 0 owned, every
/// counter 0, the held item and its copy set up afresh.
void player_inventory_reset(Guest& g, uint32_t p) {
  for (uint32_t i = 0; i < kWeaponSlots; i++) {
    g.write(p, Player::ammo[i], int16_t{0});
    g.write(p, Player::weapons_owned[i], uint8_t{0});
  }
  g.write(p, Player::weapons_owned[0], uint8_t{1});
  g.write(p, Player::ammo[0], int16_t{0});
  g.write(p, Player::armor, int16_t{0});
  g.write(p, Player::protection_timer, 0.0f);
  for (uint32_t i = 0; i < Player::effect_timers.count; i++) g.write(p, Player::effect_timers[i], 0.0f);
  g.write(p, Player::tint_on, 0u);
  g.write(p, Player::ammo_icon_frame, 0u);
  g.write(p, Player::weapon_in_hand, int16_t{0});
  g.write(p, Player::selected_weapon, int16_t{0});
  g.write(controller_of(p + Player::held), ActorStateController::state_unsigned, uint8_t{0xFF});
  g.write(controller_of(p + Player::held_copy), ActorStateController::state_unsigned, uint8_t{0xFF});
  call_guest(g, sym::player_subactor_init, p + Player::held, controller_of(p + Player::held));
  call_guest(g, sym::player_subactor_init, p + Player::held_copy, controller_of(p + Player::held_copy));
}
GUEST_ROUTINE(player_inventory_reset);

/// 0x0023710C player_object_hit_voice: a0 Player, a1 actor, a2 controller,
/// a3 object. A type-110 object's source says its hit line.
void player_object_hit_voice(Guest& g, guest::Unread, guest::Unread, guest::Unread, uint32_t obj) {
  if (g.read(obj, ObjectInstance::type_id) == kHitVoiceType)
    call_guest(g, sym::voice_say_kind_line, g.read(obj, ObjectInstance::source), kHitVoiceKind);
}
GUEST_ROUTINE(player_object_hit_voice);

/// 0x002373E4 player_weapon_ammo: a0 Player, a1 slot. v0 the counter, v1 the
/// ammunition index; both -1 for a slot out of the table or a weapon
/// without ammunition.
uint64_t player_weapon_ammo(Guest& g, uint32_t p, uint32_t slot) {
  int32_t count = -1, k = -1;
  if (slot < kWeaponSlots) {
    k = g.read(weapon_record(g, static_cast<int32_t>(slot)), WeaponRecord::ammo_index);
    if (k != -1) count = g.s16(ammo_counter(p, k));
  }
  return (static_cast<uint64_t>(static_cast<uint32_t>(count)) << 32) | static_cast<uint32_t>(k);
}
GUEST_ROUTINE(player_weapon_ammo);

/// 0x002377D0 player_weapon_remove: a0 Player, a1 slot 0..9, a2 keep flag.
/// Empties the slot's counter and, unless kept (slots 1, 4 and 7 never are),
/// takes the weapon away; then selects again. v0 1 when taken away.
uint32_t player_weapon_remove(Guest& g, uint32_t p, uint32_t slot, uint32_t keep) {
  //! faithful: slot 9 passes, reading the table words just past slot 8.
  if (slot > kWeaponSlots) return 0;
  const int32_t s = static_cast<int32_t>(slot);
  uint32_t removed = 0;
  if (keep == 0 || s == 1 || s == 4 || s == 7) {
    if (!is_multi_player(g)) {
      const int32_t item = g.read(weapon_item_row(slot), WeaponItemEntry::item_id);
      call_guest(g, sym::roster_remove_entry, item);
    }
    g.write_u8(owned_flag(p, s), 0);
    removed = 1;
  }
  if (const int16_t k = g.read(weapon_record(g, s), WeaponRecord::ammo_index); k != -1)
    g.write_s16(ammo_counter(p, k), 0);
  call_guest(g, sym::player_weapon_cycle, p, controller_of(p), 1);
  return removed;
}
GUEST_ROUTINE(player_weapon_remove);

/// 0x00238AA0 player_subactor_object_hit: a0 actor of a player, a1 its
/// controller, a2 the object. The on-object-hit callback of the body and
/// the held item.
void player_subactor_object_hit(Guest& g, guest::Unread, guest::Unread, uint32_t obj) {
  call_guest(g, sym::player_object_hit_voice, guest::unread, guest::unread, guest::unread, obj);
}
GUEST_ROUTINE(player_subactor_object_hit);

/// 0x00239078 player_weapon_select_input: a0 Player, a1 the body's
/// controller. The pressed next and previous bits cycle the weapon, except
/// in a cut-scene.
void player_weapon_select_input(Guest& g, uint32_t p, uint32_t ctrl) {
  if (call_guest<uint32_t>(g, sym::cutscene_playing) != 0) return;
  const uint32_t pressed = g.read(p + Player::input, kernel::PlayerInput::actions[1]);
  if (pressed & kNextWeapon)
    call_guest(g, sym::player_weapon_cycle, p, ctrl, 1);
  else if (pressed & kPreviousWeapon)
    call_guest(g, sym::player_weapon_cycle, p, ctrl, -1);
}
GUEST_ROUTINE(player_weapon_select_input);

}  // namespace game::player
