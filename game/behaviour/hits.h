// Hit application: the nine hit handlers turn a message into hit_apply, which
// filters the target, measures an area hit's reach, scales the damage by the
// hit zone, hands a HitRecord to the target's hit hook and pushes the target.
//
// Payload of a hit: words 0..2 the origin; word 3 range (high s16) and
// damage (low s16); word 4 push strength (byte 0) and direction x, y, z
// (bytes 1..3), each s8, byte 0 being bits 31..24.
#pragma once

#include <cstdint>

#include "game/behaviour/messages.h"
#include "game/records/behaviour/hits.h"
#include "game/records/player/object_records.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

// The players' model objects, as hits see them.
namespace players {

// A Player's actors and timers are game/player/player.h's: Player::held,
// Player::held_copy; Player::effect_timers[2] non-zero makes the player's
// projectiles hit twice as hard.
// An ObjectInstance (model object, record kind 2): game/player/object_records.h.
using ObjectFields = game::player::ObjectInstance;
inline constexpr uint32_t kObjectTypeSparesOwner = game::player::kTypeSparesOwner;
}  // namespace players

void hit_apply(guest::Guest& g, const Message& m, const HitStyle& style);

}  // namespace game::behaviour
