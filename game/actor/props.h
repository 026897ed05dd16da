// Destructible props, spinning and timed objects, and the generic removal,
// persistence and placement-event callbacks that the game's state tables,
// descriptors and event handler rows name: their words and game data.
#pragma once

#include <cstdint>

#include "game/records/actor/props.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

// Hit points less the hit's damage (its kind word), at least 0; returns what is left.
uint16_t prop_take_damage(guest::Guest& g, uint32_t controller, uint32_t hit);

}  // namespace game::actor
