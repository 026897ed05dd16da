// The three-mode weapon: its fire states, the mode change by key or by
// running short of ammo, the repeating tick sound and two queries
// (0x00224850 .. 0x00226CFC).
#include "game/actor/sym.h"
#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"

namespace game::behaviour {

using game::actor::Actor;
using game::player::Player;
using guest::call_guest;
using guest::Global;
using guest::Guest;
using C = game::actor::ActorStateController;
using namespace held_weapon;

namespace {

constexpr int32_t kModeCount = 3;
constexpr uint16_t kTicksPerSound = 5;  // the sound comes when the count passes it
// Ammo a mode needs; fire states of the modes.
constexpr int32_t kAmmoMode1 = 20, kAmmoMode2 = 25;
constexpr int32_t kStateMode0 = 8, kStateMode1 = 9, kStateMode2 = 10;

void tick(Guest& g, uint32_t actor, Global<float> interval) {
  if ((g.read(actor, Actor::flags) & kFlagTicking) == 0) return;
  if (g.read(actor, tick_timer) < 0.0f) g.write(actor, tick_timer, 0.0f);
  g.write(actor, tick_timer, g.read(actor, tick_timer) + kernel::words::frame_step.get(g));
  if (g.read(actor, tick_timer) > interval.get(g)) {
    g.write(actor, tick_timer, 0.0f);
    g.write(actor, tick_count, static_cast<uint16_t>(g.read(actor, tick_count) + 1));
  }
  if (g.read(actor, tick_count) > kTicksPerSound) {
    g.write(actor, tick_count, 0);
    play_sound(g, kSoundModeTick);
  }
}

bool mode_has_ammo(int32_t mode, int32_t n) {
  switch (mode) {
    case 0: return n > 0;
    case 1: return n >= kAmmoMode1;
    case 2: return n >= kAmmoMode2;
    default: return false;
  }
}

}  // namespace

int32_t weapon_modes_fire_state(Guest& g, uint32_t controller);
uint32_t weapon_modes_has_ammo(Guest& g, uint32_t player, uint32_t controller);

/// 0x00224850 weapon_modes_refire_update: fire state; once the animation has
/// completed the requested mode becomes current and fires again in its
/// state while the test and the mode's ammo allow, else ready.
void weapon_modes_refire_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  tick(g, actor, weapon_data::kTickModesRefire);
  if (g.read(controller, C::loops) == 0) return;
  g.write(controller, mode, g.read(controller, requested_mode));
  if (firing_test(g, player, controller, "ATCZ") == 0 && weapon_modes_has_ammo(g, player, controller) != 0 &&
      firing_test(g, player, controller, "F") == 0) {
    fire_again(g, player, actor, controller, weapon_modes_fire_state(g, controller), weapon_data::kScaleModes.get(g));
  } else {
    set_weapon_state(g, actor, controller, kStateReady);
  }
}
GUEST_ROUTINE(weapon_modes_refire_update);

/// 0x00224AB8 weapon_modes_refire_plain_update: fire state without restart,
/// cooldown, shot or adoption of the requested mode.
void weapon_modes_refire_plain_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  tick(g, actor, weapon_data::kTickModesRefirePlain);
  if (g.read(controller, C::loops) == 0) return;
  if (firing_test(g, player, controller, "FATZ") == 0 && weapon_modes_has_ammo(g, player, controller) != 0)
    call_guest(g, sym::actor_set_state, actor, controller, weapon_modes_fire_state(g, controller));
  else
    set_weapon_state(g, actor, controller, kStateReady);
}
GUEST_ROUTINE(weapon_modes_refire_plain_update);

/// 0x00224CAC weapon_modes_try_fire: ready decision. The trigger fires the
/// current mode; a mode key, or a current mode short of ammo, requests
/// another mode the ammo allows (state 11). Returns 1 when it entered a state.
uint32_t weapon_modes_try_fire(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || firing_test(g, player, controller, "CAT") != 0) return 0;
  const uint32_t held = held_input(g, player);
  if ((held & kInputModeKeys) == 0 && weapon_modes_has_ammo(g, player, controller) != 0) {
    if ((held & kInputFire) == 0) return 0;
    enter_ready_fire(g, actor, controller, weapon_modes_fire_state(g, controller));
    return 1;
  }
  const uint64_t now = console_time(g);
  const int32_t n = held_ammo(g, player);
  const int32_t r = g.read(controller, requested_mode);
  int32_t t = 0;
  if (n >= kAmmoMode2) {
    t = static_cast<int32_t>(call_guest<uint64_t>(g, sym::u64_mod, now, static_cast<uint64_t>(kModeCount)));
    if (t == r) t = (t + 1) % kModeCount;
  } else if (n >= kAmmoMode1) {
    t = static_cast<int32_t>(now & 1);
    if (t == r) t = (r + 1) & 1;
  }
  if (t == r) return 0;
  g.write(controller, requested_mode, t);
  play_sound(g, kSoundModeChange);
  enter_ready_fire(g, actor, controller, kStateModeChange);
  return 1;
}
GUEST_ROUTINE(weapon_modes_try_fire);

/// 0x00226BA4 weapon_modes_fire_state: a0 controller; the current mode's
/// fire state (8 for any mode but 1 and 2).
int32_t weapon_modes_fire_state(Guest& g, uint32_t controller) {
  const int32_t m = g.read(controller, mode);
  return m == 1 ? kStateMode1 : m == 2 ? kStateMode2 : kStateMode0;
}
GUEST_ROUTINE(weapon_modes_fire_state);

/// 0x00226BEC weapon_modes_has_ammo: a0 Player, a1 controller; 1 when the
/// held slot's ammo is enough for the controller's current mode.
uint32_t weapon_modes_has_ammo(Guest& g, uint32_t player, uint32_t controller) {
  return mode_has_ammo(g.read(controller, mode), held_ammo(g, player)) ? 1 : 0;
}
GUEST_ROUTINE(weapon_modes_has_ammo);

/// 0x00226C64 weapon_modes_tick: a0 weapon actor; the tick alone.
void weapon_modes_tick(Guest& g, uint32_t actor) {
  if (held_owner(g, actor) != 0) tick(g, actor, weapon_data::kTickModes);
}
GUEST_ROUTINE(weapon_modes_tick);

/// 0x00226CFC weapon_modes_ready_update: ready state: the tick, then
/// weapon_modes_try_fire, else the fall-back.
void weapon_modes_ready_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  tick(g, actor, weapon_data::kTickModesReady);
  if (weapon_modes_try_fire(g, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_modes_ready_update);

}  // namespace game::behaviour
