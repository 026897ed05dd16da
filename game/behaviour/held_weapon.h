// The held weapon: the behaviour family of a Player's held item and its copy
// (Player::held, Player::held_copy). Its controller words from +0x154, the
// Actor words it keeps for the three-mode weapon's tick, the game data it
// reads, and the shared rules every weapon callback uses (written once here,
// in held_item.cpp and weapon_rules.cpp).
#pragma once

#include <cstdint>

#include "game/records/behaviour/held_weapon.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour::held_weapon {

using guest::Field;
using guest::Global;

// --- the shared rules ---

// The Player of a weapon actor that is neither ownerless nor the copy, else 0.
uint32_t held_owner(const guest::Guest& g, uint32_t actor);
// The weapon state the owner's player state asks for.
int32_t player_state_weapon_state(const guest::Guest& g, uint32_t player);
// The held slot's WeaponRecord.
uint32_t held_record(const guest::Guest& g, uint32_t player);
// Set the weapon state s (player_subactor_set_state).
uint32_t set_weapon_state(guest::Guest& g, uint32_t actor, uint32_t controller, int32_t s);
// Take the selected weapon into the hand.
void equip_selected(guest::Guest& g, uint32_t actor, uint32_t controller);
// Cooldown = scale x the held weapon's interval, and one shot requested.
void start_cooldown(guest::Guest& g, uint32_t player, uint32_t controller, float scale);

// The firing test over the letters of `order` (A ammo, T not transformed,
// C cooldown out, F weapon may fire, Z fire held), stopping at the first
// that fails. Returns 0 when all hold, else the failing letter.
char firing_test(guest::Guest& g, uint32_t player, uint32_t controller, const char* order);
// The held slot's ammo count (-1 without ammo index).
int32_t held_ammo(guest::Guest& g, uint32_t player);
// Clears the alternate flag when the ammo count is below need; returns the count.
int32_t lock_alternate(guest::Guest& g, uint32_t player, int32_t need);
// A mode key pressed this frame flips the alternate flag; true when it did.
bool toggle_alternate(guest::Guest& g, uint32_t player);
// The input words Player +0xB0C (held this frame) and +0xB10 (pressed).
uint32_t held_input(const guest::Guest& g, uint32_t player);
uint32_t pressed_input(const guest::Guest& g, uint32_t player);
bool fire_held(const guest::Guest& g, uint32_t player);
// alt while the alternate flag is set, else the primary fire state.
int32_t alternate_or_primary(const guest::Guest& g, uint32_t player, int32_t alt);
// Restart the state's animation and set the weapon state s, then the shot.
void fire_again(guest::Guest& g, uint32_t player, uint32_t actor, uint32_t controller, int32_t s, float scale);
// Restart markers alone: the done count cleared, the animation marker 0xFF.
void restart_animation(guest::Guest& g, uint32_t controller);
// actor_set_state, then the animation marker 0xFF.
void enter_ready_fire(guest::Guest& g, uint32_t actor, uint32_t controller, int32_t s);
// actor_set_state with the player-state weapon state, unless kFlagNoFallBack.
void fall_back(guest::Guest& g, uint32_t player, uint32_t actor, uint32_t controller);
void play_sound(guest::Guest& g, uint32_t id);
uint64_t console_time(guest::Guest& g);

}  // namespace game::behaviour::held_weapon
