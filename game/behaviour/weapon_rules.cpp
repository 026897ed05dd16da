// The rules the held weapon's callbacks share: who may act, the weapon state,
// the equip step, the firing test, the alternate flag, restarts, shots and
// the fall-back. Each is written once here; the callbacks name them.
#include "game/actor/sym.h"
#include "game/behaviour/held_weapon.h"
#include "game/guest/call.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"

namespace game::behaviour::held_weapon {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using game::player::WeaponTable;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;

namespace {
constexpr uint32_t kFrameCountForName = 5;  // the first frames of a game mode show no weapon name
// Byte offsets from the start of the player record: the input block's own offset plus that of one
// action word. The assertion below stops the build if a layout change moves either word.
constexpr uint32_t kInputHeld = Player::input + kernel::PlayerInput::actions[0].off;
constexpr uint32_t kInputPressed = Player::input + kernel::PlayerInput::actions[1].off;
static_assert(kInputHeld == 0xB0C && kInputPressed == 0xB10);
}  // namespace

// Zero means the callback must do nothing: either the controller has no owner, or the actor is the
// copy embedded in the player at held_copy. Callers return on zero, so the copy cannot fire or
// spend ammo a second time.
uint32_t held_owner(const Guest& g, uint32_t actor) {
  const uint32_t owner = g.read(actor + Actor::controller, C::owner);
  if (owner == 0 || actor == owner + Player::held_copy) return 0;
  return owner;
}

int32_t player_state_weapon_state(const Guest& g, uint32_t player) {
  return g.read(game::player::state_entry(g.read(player, Player::state)), game::player::PlayerStateEntry::weapon_state);
}

// The table entry holds a pointer to the record, hence the extra read. The lookup goes by
// weapon_in_hand, not selected_weapon.
uint32_t held_record(const Guest& g, uint32_t player) {
  return g.u32(WeaponTable::entry(g.read(player, Player::weapon_in_hand)));
}

uint32_t set_weapon_state(Guest& g, uint32_t actor, uint32_t controller, int32_t s) {
  if (held_owner(g, actor) == 0) return 0;
  return call_guest<uint32_t>(g, sym::actor_set_state, actor, controller, s);
}

// Does nothing when the selected weapon is already in hand, so the controller's fields survive
// repeated calls.
void equip_selected(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t p = held_owner(g, actor);
  if (p == 0) return;
  const int16_t selected = g.read(p, Player::selected_weapon);
  if (g.read(p, Player::weapon_in_hand) == selected) return;
  // Must precede held_record, which looks up by this field; otherwise the old weapon's tables
  // would be installed.
  g.write(p, Player::weapon_in_hand, selected);
  const uint32_t rec = held_record(g, p);
  g.write(controller, C::tables, g.read(rec, WeaponRecord::state_tables));
  g.write(controller, C::part_matrix_cb, g.read(rec, WeaponRecord::unk_40));
  if (kernel::words::mode_frame_count.get(g) >= kFrameCountForName) {
    const uint32_t text = g.u32(g.read(rec, WeaponRecord::name));
    call_guest(g, sym::view_message_add, game::screen::Screen::base, g.read(p, Player::view), text);
  }
  g.write(controller, unk_154, 0u);
  g.write(controller, unk_158, 0u);
}

void start_cooldown(Guest& g, uint32_t player, uint32_t controller, float scale) {
  g.write(controller, cooldown, scale * g.read(held_record(g, player), WeaponRecord::interval));
  g.write(player, Player::fire_request, 1u);
}

int32_t held_ammo(Guest& g, uint32_t player) {
  return player::ammo_count(
      call_guest(g, sym::player_weapon_ammo, player, static_cast<uint32_t>(g.read(player, Player::weapon_in_hand))));
}

uint32_t held_input(const Guest& g, uint32_t player) { return g.u32(player + kInputHeld); }
uint32_t pressed_input(const Guest& g, uint32_t player) { return g.u32(player + kInputPressed); }
bool fire_held(const Guest& g, uint32_t player) { return (held_input(g, player) & kInputFire) != 0; }

// Checks run in the order of the letters and stop at the first failure, whose letter is returned;
// 0 means all passed. With "ATCZF", 'F' comes back only if ammo, form, cooldown and trigger all
// passed. An unknown letter counts as failed.
char firing_test(Guest& g, uint32_t player, uint32_t controller, const char* order) {
  for (const char* l = order; *l; ++l) {
    bool ok = false;
    switch (*l) {
      case 'A': ok = held_ammo(g, player) != 0; break;
      case 'T': ok = call_guest<uint32_t>(g, sym::actor_is_transformed, player) == 0; break;
      case 'C': ok = g.read(controller, cooldown) <= 0.0f; break;
      case 'F': ok = (g.read(held_record(g, player), WeaponRecord::flags) & kWeaponCanFire) != 0; break;
      case 'Z': ok = fire_held(g, player); break;
    }
    if (!ok) return *l;
  }
  return 0;
}

// Only ever clears the flag; regaining ammo does not set it again. With a need of 10, a count of 9
// clears it and 10 leaves it. The count is returned either way.
int32_t lock_alternate(Guest& g, uint32_t player, int32_t need) {
  const int32_t n = held_ammo(g, player);
  if (n < need) g.write(player, Player::ammo_icon_frame, 0u);
  return n;
}

// True means a mode key was pressed, not that the alternate is now on.
bool toggle_alternate(Guest& g, uint32_t player) {
  if ((pressed_input(g, player) & kInputModeKeys) == 0) return false;
  g.write(player, Player::ammo_icon_frame, g.read(player, Player::ammo_icon_frame) == 0 ? 1u : 0u);
  return true;
}

int32_t alternate_or_primary(const Guest& g, uint32_t player, int32_t alt) {
  return g.read(player, Player::ammo_icon_frame) != 0 ? alt : kStateFire;
}

// Zeroing loops makes the refire updates wait for another completed pass before deciding again.
void restart_animation(Guest& g, uint32_t controller) {
  g.write(controller, C::loops, 0);
  g.write(controller, C::applied_state, -1);
}

void fire_again(Guest& g, uint32_t player, uint32_t actor, uint32_t controller, int32_t s, float scale) {
  restart_animation(g, controller);
  set_weapon_state(g, actor, controller, s);
  start_cooldown(g, player, controller, scale);
}

// Unlike fire_again, this starts no cooldown, requests no shot and skips the owner check, so
// callers test held_owner first.
void enter_ready_fire(Guest& g, uint32_t actor, uint32_t controller, int32_t s) {
  call_guest(g, sym::actor_set_state, actor, controller, s);
  g.write(controller, C::applied_state, -1);
}

// The state comes from the table entry of the player's current state, so the weapon follows what
// the player is doing.
void fall_back(Guest& g, uint32_t player, uint32_t actor, uint32_t controller) {
  if (g.read(actor, Actor::flags) & kFlagNoFallBack) return;
  call_guest(g, sym::actor_set_state, actor, controller, player_state_weapon_state(g, player));
}

void play_sound(Guest& g, uint32_t id) { call_guest(g, sym::sound_play, id, 0u); }

uint64_t console_time(Guest& g) { return call_guest<uint64_t>(g, sym::get_time_recomp); }

}  // namespace game::behaviour::held_weapon
