// Weapons with mechanics of their own: the hit-window (swing) weapon, the
// spin-up weapon with its loop sound and counted wind-up, and the
// time-metered weapon of slot 7 whose continuous fire drains ammo by
// elapsed console time (0x00223B68 .. 0x002268F0).
#include "game/actor/sym.h"
#include "game/behaviour/held_weapon.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
using namespace held_weapon;

namespace {

constexpr int32_t kSpinAmmoForAlternate = 10;
constexpr int32_t kSpinCycles = 4;      // completed cycles of state 5 before the burst
constexpr int32_t kSpinCountReset = 5;  // the ready state resets a count at or above it
constexpr int32_t kMeteredSlot = 7;
constexpr uint32_t kRemoveKeepingOthers = 1;  // player_weapon_remove's a2
constexpr int32_t kCycleForward = 1;
// Console count to microseconds: x 64 / 3000 (46.875 MHz).
constexpr uint64_t kCountToMicrosMul = 64, kCountToMicrosDiv = 3000;

int32_t state_of(const Guest& g, uint32_t controller) { return g.read(controller, C::state); }

bool fires_with_cooldown(int32_t s) { return s == kStateFire || s == kStateAlt7; }

void silence(Guest& g, uint32_t player) { call_guest(g, sym::player_emitter_silence, player); }
void start_loop(Guest& g, uint32_t player) { call_guest(g, sym::player_emitter_start, player, kSoundSpinLoop); }

// Ammo below 10 clears the spin-up weapon's alternate flag.
int32_t spin_lock(Guest& g, uint32_t player) { return lock_alternate(g, player, kSpinAmmoForAlternate); }

// C A T, the mode keys toggling, then the trigger: 7 with its sound under the
// alternate flag, else 4. Returns 1 when it entered a state.
uint32_t swing_try_fire(Guest& g, uint32_t player, uint32_t actor, uint32_t controller) {
  if (firing_test(g, player, controller, "CAT") != 0 || toggle_alternate(g, player) || !fire_held(g, player)) return 0;
  if (g.read(player, Player::ammo_icon_frame) != 0) {
    play_sound(g, kSoundSwingAlt);
    enter_ready_fire(g, actor, controller, kStateAlt7);
  } else {
    enter_ready_fire(g, actor, controller, kStateFire);
  }
  return 1;
}

uint64_t time_stamp(const Guest& g, uint32_t player) {
  return (static_cast<uint64_t>(g.read(player, Player::unk_15b8[0])) << 32) | g.read(player, Player::unk_15b8[1]);
}
void set_time_stamp(Guest& g, uint32_t player, uint64_t t) {
  g.write(player, Player::unk_15b8[0], static_cast<uint32_t>(t >> 32));
  g.write(player, Player::unk_15b8[1], static_cast<uint32_t>(t));
}

// A switch request takes the metered weapon away before anything else.
bool metered_removed(Guest& g, uint32_t player, uint32_t controller) {
  if (g.read(controller, switch_request) == 0) return false;
  call_guest(g, sym::player_weapon_remove, player, kMeteredSlot, kRemoveKeepingOthers);
  return true;
}

// Whole units of K in e are consumed while ammo is left; the remainder of e
// is dropped, and nothing (stamp included) changes below one unit.
void metered_drain(Guest& g, uint32_t player, float e, uint64_t now) {
  const float k = weapon_data::kMeteredUnit.get(g);
  int32_t n = held_ammo(g, player);
  if (!(e >= k && n > 0)) return;
  while (e >= k && n > 0) {
    e = e - k;
    n = n - 1;
  }
  if (n == 0) call_guest(g, sym::player_weapon_cycle, player, player + Actor::controller, kCycleForward);
  const int16_t index = g.read(held_record(g, player), WeaponRecord::ammo_index);
  g.write(player, Player::ammo[static_cast<uint32_t>(index)], static_cast<int16_t>(n));
  set_time_stamp(g, player, now);
}

}  // namespace

/// 0x00223B68 weapon_swing_refire_update: fire state of the hit-window
/// weapon. The window flag is 1 exactly in the frames of state 7 whose
/// truncated animation time lies in the closed range of the game data.
void weapon_swing_refire_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  g.write(controller, hit_window, 0);
  if (state_of(g, controller) == kStateAlt7) {
    const float t = static_cast<float>(guest::f32_to_s32(g.f32(actor + Actor::anim)));
    if (weapon_data::kSwingWindowFrom.get(g) <= t && t <= weapon_data::kSwingWindowTo.get(g))
      g.write(controller, hit_window, 1);
  }
  if (g.read(controller, C::loops) == 0) return;
  int32_t s = kStateReady;
  if (firing_test(g, player, controller, "ATCZF") == 0) {
    restart_animation(g, controller);
    if (g.read(player, Player::ammo_icon_frame) != 0) {
      play_sound(g, kSoundSwingAltAgain);
      s = kStateAlt7;
    } else {
      s = kStateFire;
    }
  }
  if (state_of(g, controller) == kStateAlt7 && s != kStateAlt7) play_sound(g, kSoundSwingLeave);
  set_weapon_state(g, actor, controller, s);
  if (fires_with_cooldown(s)) start_cooldown(g, player, controller, weapon_data::kScaleSwing.get(g));
}
GUEST_ROUTINE(weapon_swing_refire_update);

/// 0x00223D74 weapon_swing_ready_update: ready state of the hit-window
/// weapon: window closed, weapon_swing_try_fire, else the fall-back.
void weapon_swing_ready_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  g.write(controller, hit_window, 0);
  if (swing_try_fire(g, player, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_swing_ready_update);

/// 0x0022421C weapon_spin_refire_update: fire state of the spin-up weapon.
/// The alternate winds up through four cycles of 5 before the burst 7; the
/// primary 4 runs the loop sound and asks for a shot every frame.
void weapon_spin_refire_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  spin_lock(g, player);
  if (g.read(controller, C::loops) != 0) {
    if (g.read(controller, spin_count) > kSpinCycles || state_of(g, controller) == kStateAlt7)
      g.write(controller, spin_count, 0);
    if (state_of(g, controller) == kStateAlt5) g.write(controller, spin_count, g.read(controller, spin_count) + 1);
    int32_t s = kStateReady;
    if (firing_test(g, player, controller, "ATCZF") == 0) {
      restart_animation(g, controller);
      if (g.read(player, Player::ammo_icon_frame) != 0) {
        s = g.read(controller, spin_count) >= kSpinCycles ? kStateAlt7 : kStateAlt5;
      } else {
        g.write(controller, spin_count, 0);
        s = kStateFire;
        if (g.read(player, Player::emitter) == 0) start_loop(g, player);
      }
    }
    if (s != kStateFire) silence(g, player);
    set_weapon_state(g, actor, controller, s);
    if (fires_with_cooldown(s)) start_cooldown(g, player, controller, weapon_data::kScaleSpin.get(g));
  }
  if (state_of(g, controller) == kStateFire) g.write(player, Player::fire_request, 1u);
}
GUEST_ROUTINE(weapon_spin_refire_update);

/// 0x0022445C weapon_spin_try_fire: ready decision of the spin-up weapon;
/// the mode keys toggle only with 10 units or more. Returns 1 when it
/// entered a state.
uint32_t weapon_spin_try_fire(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || firing_test(g, player, controller, "CAT") != 0) return 0;
  const int32_t n = held_ammo(g, player);
  if ((pressed_input(g, player) & kInputModeKeys) != 0 && n >= kSpinAmmoForAlternate) {
    toggle_alternate(g, player);
    return 0;
  }
  if (!fire_held(g, player)) return 0;
  int32_t s;
  if (g.read(player, Player::ammo_icon_frame) != 0) {
    if (n < kSpinAmmoForAlternate) return 0;
    if (g.read(controller, spin_count) >= kSpinCycles) {
      g.write(controller, spin_count, 0);
      s = kStateAlt7;
    } else {
      s = kStateAlt5;
    }
  } else {
    g.write(controller, spin_count, 0);
    start_loop(g, player);
    s = kStateFire;
  }
  enter_ready_fire(g, actor, controller, s);
  return 1;
}
GUEST_ROUTINE(weapon_spin_try_fire);

/// 0x002252EC weapon_metered_refire_update: fire state of the time-metered
/// weapon: 4 starts, 5 fires continuously and drains ammo by elapsed time,
/// releasing gives 6 and then 2; the alternate 7 ends by hiding both weapon
/// actors.
void weapon_metered_refire_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  const uint64_t now = console_time(g);
  //! faithful: an unsigned difference, so a count that wrapped past the stamp still gives a small elapsed time.
  const uint64_t micros =
      call_guest<uint64_t>(g, sym::u64_div, (now - time_stamp(g, player)) * kCountToMicrosMul, kCountToMicrosDiv);
  const float e = static_cast<float>(micros) * weapon_data::kMeteredTimeFactor.get(g);
  if (metered_removed(g, player, controller)) return;
  if (g.read(controller, C::loops) != 0) {
    const int32_t current = state_of(g, controller);
    if (current == kStateAlt7) {
      g.write(player, held_flags, g.read(player, held_flags) & ~kFlagTicking);
      g.write(player, copy_flags, g.read(player, copy_flags) & ~kFlagTicking);
      return;
    }
    const char failed = firing_test(g, player, controller, "ATCZF");
    if (failed == 0) {
      restart_animation(g, controller);
      int32_t s;
      if (g.read(player, Player::ammo_icon_frame) != 0)
        s = current == kStateReady || current == kStateStop ? kStateAlt7 : kStateStop;
      else
        s = current == kStateFire ? kStateAlt5 : kStateFire;
      set_weapon_state(g, actor, controller, s);
      start_cooldown(g, player, controller, weapon_data::kScaleMetered.get(g));
    } else if (failed != 'F' && (current == kStateFire || current == kStateAlt5)) {
      set_weapon_state(g, actor, controller, kStateStop);
    } else {
      set_weapon_state(g, actor, controller, kStateReady);
    }
  }
  if (state_of(g, controller) == kStateAlt5) {
    g.write(player, Player::fire_request, 1u);
    metered_drain(g, player, e, now);
  }
}
GUEST_ROUTINE(weapon_metered_refire_update);

/// 0x002256E8 weapon_metered_ready_update: ready state of the time-metered
/// weapon; the trigger takes the time stamp the drain counts from.
void weapon_metered_ready_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0 || metered_removed(g, player, controller)) return;
  if (firing_test(g, player, controller, "CAT") != 0 || toggle_alternate(g, player) || !fire_held(g, player)) {
    fall_back(g, player, actor, controller);
    return;
  }
  enter_ready_fire(g, actor, controller, alternate_or_primary(g, player, kStateAlt7));
  set_time_stamp(g, player, console_time(g));
}
GUEST_ROUTINE(weapon_metered_ready_update);

/// 0x002262CC weapon_clear_window: the hit-window flag 0.
void weapon_clear_window(Guest& g, uint32_t actor, uint32_t controller);
/// 0x00226204 weapon_equip_clear_window: the equip step, then
/// weapon_clear_window.
void weapon_equip_clear_window(Guest& g, uint32_t actor, uint32_t controller) {
  if (held_owner(g, actor) == 0) return;
  equip_selected(g, actor, controller);
  weapon_clear_window(g, actor, controller);
}
GUEST_ROUTINE(weapon_equip_clear_window);

void weapon_clear_window(Guest& g, uint32_t actor, uint32_t controller) {
  if (held_owner(g, actor) != 0) g.write(controller, hit_window, 0);
}
GUEST_ROUTINE(weapon_clear_window);

/// 0x0022630C weapon_swing_try_fire: ready decision of the hit-window weapon
/// (the window flag untouched); 1 when it entered 4 or 7.
uint32_t weapon_swing_try_fire(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  return player == 0 ? 0 : swing_try_fire(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_swing_try_fire);

/// 0x00226648 weapon_spin_equip: the equip step of the spin-up weapon, its
/// count reset.
void weapon_spin_equip(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  spin_lock(g, player);
  equip_selected(g, actor, controller);
  g.write(controller, spin_count, 0);
}
GUEST_ROUTINE(weapon_spin_equip);

/// 0x00226750 weapon_spin_refire_plain_update: fire state of the spin-up
/// weapon without cooldown or shot (the count is not reset before 7).
void weapon_spin_refire_plain_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  const int32_t n = spin_lock(g, player);
  if (g.read(controller, C::loops) == 0) return;
  int32_t s = kStateReady;
  if (firing_test(g, player, controller, "FATZF") == 0) {
    restart_animation(g, controller);
    if (g.read(player, Player::ammo_icon_frame) != 0 && n >= kSpinAmmoForAlternate) {
      s = g.read(controller, spin_count) >= kSpinCycles ? kStateAlt7 : kStateAlt5;
    } else {
      start_loop(g, player);
      s = kStateFire;
      g.write(controller, spin_count, 0);
    }
  }
  call_guest(g, sym::actor_set_state, actor, controller, s);
}
GUEST_ROUTINE(weapon_spin_refire_plain_update);

/// 0x00226894 weapon_spin_leave: count reset; the loop stops outside state 4.
void weapon_spin_leave(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  g.write(controller, spin_count, 0);
  if (state_of(g, controller) != kStateFire) silence(g, player);
}
GUEST_ROUTINE(weapon_spin_leave);

/// 0x002268F0 weapon_spin_ready_update: ready state of the spin-up weapon.
void weapon_spin_ready_update(Guest& g, uint32_t actor, uint32_t controller) {
  const uint32_t player = held_owner(g, actor);
  if (player == 0) return;
  spin_lock(g, player);
  if (g.read(controller, spin_count) >= kSpinCountReset) g.write(controller, spin_count, 0);
  if (weapon_spin_try_fire(g, actor, controller) == 0) fall_back(g, player, actor, controller);
}
GUEST_ROUTINE(weapon_spin_ready_update);

}  // namespace game::behaviour
