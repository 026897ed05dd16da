// Weapon fire control: the state callbacks that decide when a weapon with
// one fire state, or a primary and an alternate one, fires, re-fires and
// returns to ready (0x00223764 .. 0x002270B4).
#include "game/actor/sym.h"
#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player.h"

namespace game::behaviour {

using game::player::Player;
using guest::call_guest;
using guest::Global;
using guest::Guest;
using C = game::actor::ActorStateController;
using namespace held_weapon;

namespace {

constexpr int32_t kAmmoForAlternate = 3;
constexpr int32_t kNoAlternate = 0;

// A fire-state callback: its firing-test order, its alternate state (0 for
// none), its cooldown scale, and whether its alternate needs kAmmoForAlternate.
struct Refire {
  const char* order;
  int32_t alternate;
  Global<float> scale;
  bool needs_ammo;
};

int32_t chosen_state(const Guest& g, uint32_t player, int32_t alternate) {
  return alternate == kNoAlternate ? kStateFire : alternate_or_primary(g, player, alternate);
}

// Once the state's animation has completed: fire again while the test holds,
// else back to ready.
void refire(Guest& g, uint32_t actor, uint32_t controller, const Refire& r) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (r.needs_ammo) lock_alternate(g, player, kAmmoForAlternate);
  if (g.read(controller, C::loops) == 0) return;
  if (firing_test(g, player, controller, r.order) == 0)
    fire_again(g, player, actor, controller, chosen_state(g, player, r.alternate), r.scale.get(g));
  else
    set_weapon_state(g, actor, controller, kStateReady);
}

// The plain form: one state change, no restart, cooldown or shot. Returns
// the state chosen, -1 when nothing ran.
int32_t refire_plain(Guest& g, uint32_t actor, uint32_t controller, const char* order, int32_t alternate,
                     bool needs_ammo) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return -1;
  if (needs_ammo) lock_alternate(g, player, kAmmoForAlternate);
  if (g.read(controller, C::loops) == 0) return -1;
  const int32_t s = firing_test(g, player, controller, order) == 0 ? chosen_state(g, player, alternate) : kStateReady;
  call_guest(g, sym::actor_set_state, actor, controller, s);
  return s;
}

// The ready callbacks with a toggle: C A T, the toggle, then the trigger.
// Returns 1 when a state was entered.
uint32_t toggle_or_fire(Guest& g, uint32_t player, uint32_t actor, uint32_t controller, bool toggle_allowed) {
  if (toggle_allowed && toggle_alternate(g, player)) return 0;
  if (!fire_held(g, player)) return 0;
  enter_ready_fire(g, actor, controller, alternate_or_primary(g, player, kStateAlt7));
  return 1;
}
uint32_t try_fire_toggle(Guest& g, uint32_t player, uint32_t actor, uint32_t controller, bool toggle_allowed) {
  if (firing_test(g, player, controller, "CAT") != 0) return 0;
  return toggle_or_fire(g, player, actor, controller, toggle_allowed);
}

// The ready callbacks of a hold weapon: 4 while the trigger is held without
// a mode key, else 2; entered when it is not the current state.
uint32_t try_fire_hold(Guest& g, uint32_t player, uint32_t actor, uint32_t controller) {
  if (firing_test(g, player, controller, "CAT") != 0) return 0;
  const uint32_t held = held_input(g, player);
  const int32_t wanted = (held & kInputFire) && !(held & kInputModeKeys) ? kStateFire : kStateReady;
  if (wanted == g.read(controller, C::state)) return 0;
  enter_ready_fire(g, actor, controller, wanted);
  return 1;
}

void play_toggle_sound(Guest& g, uint32_t player) {
  play_sound(g, g.read(player, Player::ammo_icon_frame) != 0 ? kSoundToggleOn : kSoundToggleOff);
}

}  // namespace

/// 0x00223764 weapon_refire_update: fire state 4, test A T C F Z.
void weapon_refire_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire(g, actor, controller, {"ATCFZ", kNoAlternate, weapon_data::kScaleRefire, false});
}
GUEST_ROUTINE(weapon_refire_update);

/// 0x002238AC weapon_refire_alt7_update: fire state 7 or 4, test A T C Z F.
void weapon_refire_alt7_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire(g, actor, controller, {"ATCZF", kStateAlt7, weapon_data::kScaleRefireAlt7, false});
}
GUEST_ROUTINE(weapon_refire_alt7_update);

/// 0x00223A10 weapon_ready_toggle_update: ready state with the alternate
/// toggle; falls back when it enters nothing.
void weapon_ready_toggle_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (try_fire_toggle(g, player, actor, controller, true) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_ready_toggle_update);

/// 0x00223EE0 weapon_refire_alt7_ammo3_update: as weapon_refire_alt7_update,
/// the alternate needing 3 units (the lock runs every frame).
void weapon_refire_alt7_ammo3_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire(g, actor, controller, {"ATCZF", kStateAlt7, weapon_data::kScaleRefireAlt7Ammo3, true});
}
GUEST_ROUTINE(weapon_refire_alt7_ammo3_update);

/// 0x00224070 weapon_ready_toggle_ammo3_update: as weapon_ready_toggle_update;
/// below 3 units the alternate flag is cleared and the toggle ignored.
void weapon_ready_toggle_ammo3_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  const bool enough = lock_alternate(g, player, kAmmoForAlternate) >= kAmmoForAlternate;
  if (try_fire_toggle(g, player, actor, controller, enough) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_ready_toggle_ammo3_update);

/// 0x002245D0 weapon_refire_update_b: fire state 4 with a scale of its own.
void weapon_refire_update_b(Guest& g, uint32_t actor, uint32_t controller) {
  refire(g, actor, controller, {"ATCFZ", kNoAlternate, weapon_data::kScaleRefireB, false});
}
GUEST_ROUTINE(weapon_refire_update_b);

/// 0x00224728 weapon_ready_hold_update: ready state of a hold weapon.
void weapon_ready_hold_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (try_fire_hold(g, player, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_ready_hold_update);

/// 0x00224F44 weapon_refire_alt5_update: fire state 5 or 4, test A T C Z F.
void weapon_refire_alt5_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire(g, actor, controller, {"ATCZF", kStateAlt5, weapon_data::kScaleRefireAlt5, false});
}
GUEST_ROUTINE(weapon_refire_alt5_update);

/// 0x002250AC weapon_try_fire_toggle7: decision; a mode key flips the
/// alternate flag and enters 7 (the flag-switching animation) with its sound;
/// the trigger enters 5 or 4. Returns 1 when it entered a state.
uint32_t weapon_try_fire_toggle7(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || firing_test(g, player, controller, "CAT") != 0) return 0;
  if (toggle_alternate(g, player)) {
    call_guest(g, sym::actor_set_state, actor, controller, kStateAlt7);
    play_toggle_sound(g, player);
    return 1;
  }
  if (!fire_held(g, player)) return 0;
  enter_ready_fire(g, actor, controller, alternate_or_primary(g, player, kStateAlt5));
  return 1;
}
GUEST_ROUTINE(weapon_try_fire_toggle7);

/// 0x00225D3C weapon_refire_plain_update: plain fire state 4, test F A Z T.
void weapon_refire_plain_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire_plain(g, actor, controller, "FAZT", kNoAlternate, false);
}
GUEST_ROUTINE(weapon_refire_plain_update);

/// 0x00225E0C weapon_try_fire: decision; nothing inside a cut-scene window.
uint32_t weapon_try_fire(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || call_guest<uint32_t>(g, sym::cutscene_in_window) != 0) return 0;
  if (firing_test(g, player, controller, "CATZ") != 0) return 0;
  enter_ready_fire(g, actor, controller, kStateFire);
  return 1;
}
GUEST_ROUTINE(weapon_try_fire);

/// 0x00225EC8 weapon_ready_update: ready state: weapon_try_fire, else the
/// fall-back (also inside a cut-scene window).
void weapon_ready_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (weapon_try_fire(g, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_ready_update);

/// 0x00226024 weapon_refire_plain_alt7_update: plain fire state 7 or 4.
void weapon_refire_plain_alt7_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire_plain(g, actor, controller, "FATZ", kStateAlt7, false);
}
GUEST_ROUTINE(weapon_refire_plain_alt7_update);

/// 0x002260F0 weapon_try_fire_toggle: decision with the alternate toggle.
uint32_t weapon_try_fire_toggle(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  return player == 0 ? 0 : try_fire_toggle(g, player, actor, controller, true);
}
GUEST_ROUTINE(weapon_try_fire_toggle);

/// 0x00226428 weapon_refire_plain_alt7_ammo3_update: plain fire state 7 or 4,
/// the alternate needing 3 units.
void weapon_refire_plain_alt7_ammo3_update(Guest& g, uint32_t actor, uint32_t controller) {
  refire_plain(g, actor, controller, "FATZ", kStateAlt7, true);
}
GUEST_ROUTINE(weapon_refire_plain_alt7_ammo3_update);

/// 0x00226508 weapon_try_fire_toggle_ammo3: decision; below 3 units the
/// toggle is ignored and, while the alternate flag is set (it is not cleared
/// here), the trigger does nothing.
uint32_t weapon_try_fire_toggle_ammo3(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || firing_test(g, player, controller, "CAT") != 0) return 0;
  if (held_ammo(g, player) >= kAmmoForAlternate) return toggle_or_fire(g, player, actor, controller, true);
  if (g.read(player, Player::ammo_icon_frame) != 0) return 0;
  return toggle_or_fire(g, player, actor, controller, false);
}
GUEST_ROUTINE(weapon_try_fire_toggle_ammo3);

/// 0x00226AC4 weapon_try_fire_hold: weapon_ready_hold_update without the
/// fall-back; 1 when it entered 4 or 2.
uint32_t weapon_try_fire_hold(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  return player == 0 ? 0 : try_fire_hold(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_try_fire_hold);

/// 0x00226E10 weapon_toggle_sound_equip: the alternate flag's sound, then the
/// equip step.
void weapon_toggle_sound_equip(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  play_toggle_sound(g, player);
  equip_selected(g, actor, controller);
}
GUEST_ROUTINE(weapon_toggle_sound_equip);

/// 0x00226EFC weapon_refire_plain_alt7_sound_update: plain fire state 7 or 4;
/// entering 7 plays the alternate flag's sound.
void weapon_refire_plain_alt7_sound_update(Guest& g, uint32_t actor, uint32_t controller) {
  if (refire_plain(g, actor, controller, "FATZ", kStateAlt7, false) == kStateAlt7)
    play_toggle_sound(g, held_owner(g, actor));
}
GUEST_ROUTINE(weapon_refire_plain_alt7_sound_update);

/// 0x00227024 weapon_ready_toggle7_update: weapon_try_fire_toggle7, else the
/// fall-back.
void weapon_ready_toggle7_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  if (weapon_try_fire_toggle7(g, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_ready_toggle7_update);

/// 0x002270B4 weapon_fire_on_release: weapon state 5 once the trigger is up.
void weapon_fire_on_release(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player != 0 && !fire_held(g, player)) set_weapon_state(g, actor, controller, kStateAlt5);
}
GUEST_ROUTINE(weapon_fire_on_release);

}  // namespace game::behaviour
