// Creatures' special actions, evasion and idle animation at route points,
// with the accessors of the controller's user bytes (three behaviour mode
// bytes, one per medium, and the medium).
#pragma once

#include <cstdint>

#include "game/records/actor/action_choice.h"
#include "game/records/actor/actor.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

int32_t actor_choose_action(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t goals);
void actor_try_evade(guest::Guest& g, uint32_t actor, uint32_t c);
int32_t func_00245AC8(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::actor
