// The weighted choice: a caller's list of up to 24 {value, weight} pairs,
// one of which choice_pick draws with a chance of its weight over the total.
#pragma once

#include <cstdint>

#include "game/records/actor/choice.h"
#include "game/records/math/choice.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

void choice_clear(guest::Guest& g, uint32_t list);
uint32_t choice_add(guest::Guest& g, uint32_t list, int16_t value, int16_t weight);
int32_t choice_pick(guest::Guest& g, uint32_t list);

}  // namespace game::actor
