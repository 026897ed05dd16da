// The turn-and-look step: the body turns with the turn axis and the look
// pitch eases toward the look axis, both slowed by the zoom. Six movement
// state updates make it with their own ten constants and one of the two
// TurnLookParams sets; player_turn_and_look makes it with a third set.
#pragma once

#include <cstdint>

#include "game/records/player/turn_look.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::player {

// The step for Player p with body (whose floor area is tested and whose
// heading turns) and the TurnLookParams record at params.
void turn_and_look(guest::Guest& g, uint32_t p, uint32_t body, uint32_t params, const TurnLookConstants& c);

}  // namespace game::player
