// Creatures (descriptor kinds 1 and 12): the controller set-up that
// completes a creature's state controller, the per-frame update that runs
// its behaviour modes, timers, alert and look-at before the state's own
// callback, and the small state callbacks and skill routines that state
// tables name.
#pragma once

#include <cstdint>

#include "game/records/actor/creature.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;
using guest::Global;

void creature_init_00244724(guest::Guest& g, uint32_t actor, uint32_t c);
int32_t creature_idle_mode_check(guest::Guest& g, uint32_t actor, uint32_t c);
void creature_update(guest::Guest& g, uint32_t actor, uint32_t c);
void creature_alert_update(guest::Guest& g, uint32_t actor, uint32_t c);

}  // namespace game::actor
