// Pickups: the five item tables of the game data, the item definition every
// entry begins with, and the constants the item handlers read. An item
// handler takes (Player, ItemDefinition) and returns non-zero when it takes
// the item.
#pragma once

#include <cstdint>

#include "game/records/behaviour/pickups.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

using guest::Field;
using guest::Global;

// The text of a definition's text record, 0 none.
uint32_t item_text(const guest::Guest& g, uint32_t definition);
// Flash, text (0 none) and spoken line or sound (0 none) of a taken item.
void pickup_feedback(guest::Guest& g, uint32_t player, uint32_t text, int32_t sound);
// 1 when the weapon of ammo index i had room and got the amount, clamped.
uint32_t player_ammo_add(guest::Guest& g, uint32_t player, int32_t i, int32_t amount);
// The keyed cannot-carry message on the player's View for that long.
void show_cannot_carry(guest::Guest& g, uint32_t player, float duration);

}  // namespace game::behaviour
