// Area flow: the current of the area an object is over, which drifts it,
// spins or turns actors and lifts them.
#pragma once

#include <cstdint>

#include "game/records/actor/area_flow.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void actor_apply_area_flow(guest::Guest& g, uint32_t obj, uint32_t area, uint32_t position, uint32_t flow_switch);

}  // namespace game::actor
